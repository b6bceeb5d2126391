#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/web/WebHeader.h"

namespace Ostrel {

// Reads the header lines of a response as the server sent them, one line at a time: status
// lines, header fields, obsolete folded continuations and the blank line that ends them. A
// status line starts a new response (after a redirect or an interim 1xx), whose headers
// alone count. Lines that are none of these, fields whose name is no token among them, are
// passed over.
class ResponseHeaderReader {
public:
    // Takes one line, its line break included or not; true when it began a new response.
    bool AddLine(std::string_view line);

    const std::vector<WebHeader>& Headers() const noexcept { return headers_; }
    std::vector<WebHeader> TakeHeaders() noexcept { return std::move(headers_); }
    // The last response's status line, without its line break; empty before one arrived.
    const std::string& StatusLine() const noexcept { return statusLine_; }

private:
    std::vector<WebHeader> headers_;
    std::string statusLine_;
};

}  // namespace Ostrel
