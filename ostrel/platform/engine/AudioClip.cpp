#include "ostrel/platform/engine/AudioClip.h"

#include <cstring>

namespace Ostrel {

OSTREL_REGISTER_TYPE(AudioClip);

namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

Ref<AudioClip> AudioClip::Create(std::string name, int frequency, int channels, std::vector<float> samples) {
    if (frequency <= 0 || channels <= 0) {
        throw AudioFormatError("audio clip '" + name + "': frequency and channels must be above 0");
    }
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->samples_ = std::move(samples);
    clip->samples_.resize(clip->samples_.size() - clip->samples_.size() % static_cast<std::size_t>(channels));
    return Ref<AudioClip>(clip);
}

Ref<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
    const auto fail = [&](const std::string& cause) -> AudioFormatError {
        return AudioFormatError("audio clip '" + name + "': " + cause);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw fail("not a RIFF/WAVE file");
    }
    int channels = 0, frequency = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t chunkSize = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (chunkSize > bytes.size() - body) throw fail("chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (chunkSize < 16) throw fail("format chunk too short");
            const std::uint16_t format = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            frequency = static_cast<int>(ReadU32(bytes, body + 4));
            bits = ReadU16(bytes, body + 14);
            if (format != 1) throw fail("only PCM is supported (format " + std::to_string(format) + ")");
            if (bits != 8 && bits != 16)
                throw fail("only 8- and 16-bit samples are supported (" + std::to_string(bits) + " bits)");
            if (channels <= 0 || frequency <= 0) throw fail("no channels or no sample rate");
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!haveFormat) throw fail("data before the format chunk");
            const std::size_t width = static_cast<std::size_t>(bits / 8);
            const std::size_t count = chunkSize / width;
            std::vector<float> samples(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (bits == 8) {
                    samples[i] = (static_cast<float>(bytes[body + i]) - 128.0f) / 128.0f;
                } else {
                    const auto v = static_cast<std::int16_t>(ReadU16(bytes, body + 2 * i));
                    samples[i] = static_cast<float>(v) / 32768.0f;
                }
            }
            return Create(std::move(name), frequency, channels, std::move(samples));
        }
        at = body + chunkSize + (chunkSize & 1u);
    }
    throw fail(haveFormat ? "no data chunk" : "no format chunk");
}

float AudioClip::Length() const {
    if (frequency_ <= 0) return 0.0f;
    return static_cast<float>(SampleCount()) / static_cast<float>(frequency_);
}

std::vector<std::uint8_t> EncodeWav16(int sampleRate, int channels, const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    // Tags byte by byte: GCC 12 warns falsely on inserting a list into a vector that grows.
    const auto tag = [&](const char(&text)[5]) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (const std::int16_t sample : samples) u16(static_cast<std::uint16_t>(sample));
    return out;
}

}  // namespace Ostrel
