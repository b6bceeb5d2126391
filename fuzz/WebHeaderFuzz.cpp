// The header lines of an HTTP response, one line per call as libcurl hands them over, read
// into the header list that web operations answer.

#include <cstdlib>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/web/ResponseHeaderReader.h"

using namespace Ostrel;

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = Fuzz::Text(data, size);
    ResponseHeaderReader reader;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        reader.AddLine(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    const std::string& status = reader.StatusLine();
    if (!status.empty() && (!status.starts_with("HTTP/") || status.back() == '\n' || status.back() == '\r'))
        std::abort();
    for (const WebHeader& header : reader.Headers()) {
        if (!IsValidHeaderName(header.name) || !HeaderNameEquals(header.name, header.name)) std::abort();
        if (!header.value.empty() && (Blank(header.value.front()) || Blank(header.value.back()))) std::abort();
        (void)IsValidHeaderValue(header.value);
    }
    return 0;
}
