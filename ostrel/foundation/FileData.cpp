/*
 * Saves and restores scrambled files and, independently of them, packs text to gzip and back in
 * memory. WriteIn and GetD are a pair for text under the save folder. WriteInBytes and ReadBytes
 * are a pair that works in the caller's own buffer, and reading the file between them is left to
 * the caller. Both pairs rely on the scrambling pass undoing itself when it is run again with the
 * same key byte.
 */
#include "ostrel/foundation/FileData.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/foundation/FoundationSettings.h"
#include "ostrel/foundation/SaveScramble.h"
#include "ostrel/foundation/Utf8.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Files.h"

namespace {

// zlib counts its buffers in uInt, so larger data has to be passed in pieces.
constexpr std::size_t maxChunk = std::numeric_limits<uInt>::max();
constexpr std::size_t largestDeflateRatio = 1032;

// A name that would leave the save folder, or that the system cannot pass on whole.
void CheckFileName(const std::string& fileName, const std::string& fullPath) {
    bool bad = fileName.find('\0') != std::string::npos;
    // Whole path parts are compared: "a/../b" is refused, "a..b" is allowed.
    for (const auto& part : std::filesystem::path(fileName)) bad = bad || part == "..";
    if (bad)
        throw std::filesystem::filesystem_error("invalid save-file name", fullPath,
                                                std::make_error_code(std::errc::invalid_argument));
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Good for one Run: the stream is opened in the constructor and never reset, so each text needs a
// new object.
class Deflater {
public:
    Deflater() {
        // 15 window bits plus 16: a gzip header and trailer around the deflate data.
        const int rc = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        if (rc != Z_OK) throw GZipError("cannot start gzip compression");
    }
    ~Deflater() { deflateEnd(&stream_); }
    // zlib's internal state belongs to this one stream, and a copy would end it a second time.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::vector<std::uint8_t> Run(std::span<const std::uint8_t> input) {
        std::vector<std::uint8_t> output(deflateBound(&stream_, static_cast<uLong>(input.size())));
        std::size_t inDone = 0, outDone = 0;
        for (;;) {
            const std::size_t inChunk = std::min(maxChunk, input.size() - inDone);
            // The first size normally holds the whole result; this covers the rest, for instance
            // where uLong has 32 bits and the cast above shortens the size.
            if (outDone == output.size()) output.resize(output.size() + 65536);
            const std::size_t outChunk = std::min(maxChunk, output.size() - outDone);
            stream_.next_in = const_cast<Bytef*>(input.data() + inDone);
            stream_.avail_in = static_cast<uInt>(inChunk);
            stream_.next_out = output.data() + outDone;
            stream_.avail_out = static_cast<uInt>(outChunk);
            // Also true for empty input, which therefore still yields a complete gzip stream. Once
            // true it stays true, so Z_FINISH is repeated until zlib reports the end.
            const bool last = inDone + inChunk == input.size();
            const int rc = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            inDone += inChunk - stream_.avail_in;
            outDone += outChunk - stream_.avail_out;
            if (rc == Z_STREAM_END) break;
            // Z_BUF_ERROR only means that no progress was possible, and the next pass supplies
            // more room.
            if (rc != Z_OK && rc != Z_BUF_ERROR) throw GZipError("gzip compression failed");
        }
        output.resize(outDone);
        return output;
    }

private:
    z_stream stream_{};
};

// Unpacks one or more gzip members into one text and throws on foreign, damaged or truncated data.
// The output buffer grows by doubling, up to a limit derived from the input size.
class Inflater {
public:
    Inflater() {
        const int rc = inflateInit2(&stream_, 15 + 16);  // gzip only, not zlib or raw data
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        if (rc != Z_OK) throw GZipError("cannot start gzip decompression");
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    std::string Run(std::span<const std::uint8_t> input) {
        if (input.size() < 2 || input[0] != 0x1F || input[1] != 0x8B) throw GZipError("data is not a gzip stream");
        // Deflate expands a byte to at most 1032, so no honest stream writes more than this
        // (the slack lets the trailer be read once the output is full).
        const std::size_t bound = input.size() * largestDeflateRatio + 256;
        // The trailer's size field is only a hint: it may lie or have wrapped, so it never
        // sizes the buffer past what the input can give.
        const std::size_t hint = input.size() >= 18 ? std::size_t{input[input.size() - 4]} |
                                                          std::size_t{input[input.size() - 3]} << 8 |
                                                          std::size_t{input[input.size() - 2]} << 16 |
                                                          std::size_t{input[input.size() - 1]} << 24
                                                    : 0;
        std::string output;
        // Starts from the hint, at least 256 bytes, capped by the bound and 64 MiB. With 100 input
        // bytes and a hint of 1000000, the bound of 103456 wins.
        output.resize(std::min({std::max<std::size_t>(hint, 256), bound, std::size_t{64} << 20}));
        std::size_t inDone = 0, outDone = 0;
        for (;;) {
            if (outDone == output.size()) {
                if (output.size() >= bound) throw GZipError("gzip stream expands past what deflate can give");
                output.resize(std::min(output.size() * 2, bound));
            }
            const std::size_t inChunk = std::min(maxChunk, input.size() - inDone);
            const std::size_t outChunk = std::min(maxChunk, output.size() - outDone);
            stream_.next_in = const_cast<Bytef*>(input.data() + inDone);
            stream_.avail_in = static_cast<uInt>(inChunk);
            stream_.next_out = reinterpret_cast<Bytef*>(output.data() + outDone);
            stream_.avail_out = static_cast<uInt>(outChunk);
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            inDone += inChunk - stream_.avail_in;
            outDone += outChunk - stream_.avail_out;
            if (rc == Z_STREAM_END) {
                if (inDone == input.size()) break;
                // Another member follows, as gzip itself accepts.
                if (input.size() - inDone < 2 || input[inDone] != 0x1F || input[inDone + 1] != 0x8B)
                    throw GZipError("data after the end of the gzip stream");
                // Without the reset, inflate would go on reporting the end of the stream and the
                // loop would make no progress. The next member's text is appended to what is
                // already there.
                inflateReset(&stream_);
                continue;
            }
            if (rc == Z_MEM_ERROR) throw std::bad_alloc();
            if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR)
                throw GZipError(std::string("damaged gzip stream: ") + (stream_.msg ? stream_.msg : "invalid data"));
            // Spare output room with all input used means nothing more can come. If the output is
            // full instead, zlib may still hold data, so the loop goes on with a larger buffer.
            if (inDone == input.size() && stream_.avail_out > 0) throw GZipError("gzip stream is cut short");
        }
        output.resize(outDone);
        return output;
    }

private:
    z_stream stream_{};
};

}  // namespace

const std::string& FileData::prePath() {
    static const std::string path = Ostrel::Application::PersistentDataPath() + "/Saved";
    return path;
}

// The first save or read fixes the key, so the setting must have its final value by then.
std::uint8_t FileData::KeyByte() {
    // One key for the whole run: files written with another key would not read back.
    static const std::uint8_t key = FoundationSettings::saveFileKey.Value();
    return key;
}

std::string FileData::GetFullPath(const std::string& fileName) { return prePath() + "/" + fileName; }

void FileData::WriteIn(const std::string& dataStr, const std::string& fileName) {
    const std::string fullPath = GetFullPath(fileName);
    CheckFileName(fileName, fullPath);
    // Makes only the last folder level and accepts an existing one; a subfolder named in fileName
    // must already be there.
    std::filesystem::create_directory(prePath());
    // No zero fill: the scrambling pass writes every byte.
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(dataStr.size());
    Game::ScrambleCopy(BytesOf(dataStr), bytes.get(), KeyByte());
    Ostrel::Files::WriteAtomically(fullPath, std::span<const std::uint8_t>(bytes.get(), dataStr.size()));
}

std::string FileData::GetD(const std::string& fileName) {
    const std::string fullPath = GetFullPath(fileName);
    CheckFileName(fileName, fullPath);
    struct stat info {};
    // Only a missing file or folder counts as "no file"; other failures are left for the read
    // below to meet. The empty answer is the same as for an empty file.
    if (::stat(fullPath.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        Debugger::Log("file not exist ");
        return "";
    }
    std::string text = Ostrel::Files::ReadAllText(fullPath);
    if (text.empty()) return text;
    Game::ScrambleBytes({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}, KeyByte());
    // Checked after unscrambling, since the stored bytes need not be UTF-8. Text that fails, such
    // as a file written with another key, is sanitized rather than refused.
    if (Game::Utf8::IsValid(text)) return text;
    return Game::Utf8::Sanitize(text);
}

// Scrambles the caller's buffer in place, so afterwards bs holds the stored form and ReadBytes is
// needed to get the content back. The path is used as given, without the name check or folder
// creation of WriteIn.
void FileData::WriteInBytes(std::span<std::uint8_t> bs, const std::string& fullPath) {
    Game::ScrambleBytes(bs, KeyByte());
    Ostrel::Files::WriteAtomically(fullPath, std::span<const std::uint8_t>(bs));
}

// Restores the buffer in place and returns the same pointer, or nullptr for a null or empty one.
// Call it once per buffer: a second call would scramble the content again.
std::vector<std::uint8_t>* FileData::ReadBytes(std::vector<std::uint8_t>* bs) {
    if (bs == nullptr || bs->empty()) return nullptr;
    Game::ScrambleBytes(*bs, KeyByte());
    return bs;
}

std::vector<std::uint8_t> FileData::CompressStringToGZip(const std::string& text) {
    return Deflater().Run(BytesOf(text));
}

// Empty input throws because it has no gzip header, whereas the packed form of an empty text comes
// back as an empty text.
std::string FileData::DecompressGZipToString(std::span<const std::uint8_t> compressedBytes) {
    std::string text = Inflater().Run(compressedBytes);
    if (Game::Utf8::IsValid(text)) return text;
    return Game::Utf8::Sanitize(text);
}
