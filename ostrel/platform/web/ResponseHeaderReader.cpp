#include "ostrel/platform/web/ResponseHeaderReader.h"

namespace Ostrel {

namespace {

std::string_view TrimLineEnd(std::string_view line) noexcept {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view TrimSpaces(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool ResponseHeaderReader::AddLine(std::string_view line) {
    line = TrimLineEnd(line);
    if (line.empty()) {
        return false;
    }
    if (line.starts_with("HTTP/")) {
        headers_.clear();
        statusLine_.assign(line);
        return true;
    }
    if ((line.front() == ' ' || line.front() == '\t')) {
        // An obsolete folded line continues the previous header's value.
        if (!headers_.empty()) {
            const std::string_view more = TrimSpaces(line);
            std::string& value = headers_.back().value;
            if (!more.empty()) {
                value.append(value.empty() ? "" : " ").append(more);
            }
        }
        return false;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    // A name that is no token (blanks, control characters) makes the line no header field.
    const std::string_view name = TrimSpaces(line.substr(0, colon));
    if (!IsValidHeaderName(name)) {
        return false;
    }
    headers_.push_back(WebHeader{std::string(name), std::string(TrimSpaces(line.substr(colon + 1)))});
    return false;
}

}  // namespace Ostrel
