/*
 * Compares and checks header names and values as plain ASCII, free of the locale, for WebRequest's
 * checks and WebOperation's lookups.
 */
#include "ostrel/platform/web/WebHeader.h"

#include <algorithm>
#include <string_view>

namespace Ostrel {

namespace {

char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTokenChar(char c) noexcept {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return extra.find(c) != std::string_view::npos;
}

}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept {
    // The sizes must match first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsValidHeaderName(std::string_view name) noexcept {
    return !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
}

bool IsValidHeaderValue(std::string_view value) noexcept {
    // The length 3 is given because the list would otherwise end at its own NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace Ostrel
