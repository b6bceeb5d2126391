/*
 * Checks and repairs UTF-8 with one decoder step, SequenceAt, that both public functions share.
 * IsValid skips ASCII quickly and stops at the first ill-formed sequence. Sanitize asks IsValid
 * first, so well-formed input costs one check and one copy; otherwise it copies good runs whole
 * and puts a replacement between them.
 */
#include "ostrel/foundation/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Game::Utf8 {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at i, or 0 with *skip set to the length of its
// maximal ill-formed prefix (at least 1).
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t* skip) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only begin overlong forms, so they fall to the last branch, as do stray
    // continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out overlong forms here and after F0, surrogates after ED
        // and values past U+10FFFF after F4.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        *skip = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k < length; ++k) {
        // The end of input cuts a sequence like a bad byte does: a final E2 82 leaves k at 2, one
        // ill-formed part.
        if (i + k >= s.size()) break;
        const std::uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) break;
    }
    if (k == length) return length;
    *skip = k;
    return 0;
}

}  // namespace

bool IsValid(std::string_view bytes) noexcept {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= bytes.size()) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            // Tests the top bit of all eight bytes at once, so byte order does not matter.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= bytes.size()) break;
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t skip = 0;
        const std::size_t n = SequenceAt(bytes, i, &skip);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Sanitize(std::string_view bytes) {
    if (IsValid(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + 16);
    std::size_t runStart = 0, i = 0;
    while (i < bytes.size()) {
        std::size_t skip = 0;
        const std::size_t n = SequenceAt(bytes, i, &skip);
        if (n > 0) {
            i += n;
            continue;
        }
        // Flushes the good run before the replacement: 41 E2 82 42 becomes A, U+FFFD, B.
        text.append(bytes.substr(runStart, i - runStart));
        text.append(replacement);
        i += skip;
        runStart = i;
    }
    text.append(bytes.substr(runStart));
    return text;
}

}  // namespace Game::Utf8
