#pragma once

#include <cstddef>
#include <string_view>

namespace Ostrel {

// Names carried by metadata images and code-module packages end up in logs and file names,
// so they are kept to 1..255 printable ASCII characters.
inline constexpr std::size_t MaxImageNameLength = 255;

constexpr bool IsValidImageName(std::string_view name) {
    if (name.empty() || name.size() > MaxImageNameLength) {
        return false;
    }
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace Ostrel
