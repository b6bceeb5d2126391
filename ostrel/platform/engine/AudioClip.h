#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

// Bytes that are not a WAV file this engine can decode; the message names the clip and the cause.
class AudioFormatError : public EngineError {
public:
    using EngineError::EngineError;
};

// Decoded sound: interleaved float samples in [-1, 1].
class AudioClip : public Object {
    OSTREL_OBJECT(AudioClip, Object)

public:
    AudioClip() = default;

    static Ref<AudioClip> Create(std::string name, int frequency, int channels, std::vector<float> samples);
    // PCM WAV with 8- or 16-bit samples; AudioFormatError otherwise.
    static Ref<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name);

    // Seconds.
    float Length() const;
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    // Sample frames (one per channel group).
    int SampleCount() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    const std::vector<float>& Samples() const { return samples_; }

private:
    int frequency_ = 0;
    int channels_ = 0;
    std::vector<float> samples_;
};

// A 16-bit PCM WAV file of the interleaved samples: the form AudioClip reads, for tools and
// fixtures that make sounds.
std::vector<std::uint8_t> EncodeWav16(int sampleRate, int channels, const std::vector<std::int16_t>& samples);

}  // namespace Ostrel
