#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

// One header line of a request or a response, kept in the order it was given or received.
struct WebHeader {
    std::string name;
    std::string value;
};

// Header names compare without regard to ASCII case.
bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept;

// A header name must be a non-empty token: no spaces, separators or control characters.
bool IsValidHeaderName(std::string_view name) noexcept;

// A header value must not carry line breaks or NUL, which would split the request.
bool IsValidHeaderValue(std::string_view value) noexcept;

}  // namespace Ostrel
