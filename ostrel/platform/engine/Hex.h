#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Ostrel {

// Lower-case hexadecimal, two digits a byte: hashes, keys and escaped bytes in texts.
inline void AppendHex(std::string& out, std::uint8_t byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
}

inline std::string ToHex(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) AppendHex(out, b);
    return out;
}

}  // namespace Ostrel
