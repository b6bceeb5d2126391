#pragma once

#include "ostrel/platform/web/WebHeader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {

enum class WebMethod {
    Head,
    Get,
    Post,
};

// What to fetch and under which limits. Only http:// and https:// urls are accepted, and
// redirects are followed only to those schemes.
struct WebRequest {
    WebMethod method = WebMethod::Get;
    std::string url;
    std::vector<WebHeader> headers;
    // Sent with Post only, as it stands; the content type goes in a header of its own.
    std::string body;
    // Whole transfer, redirects included; must be finite and above zero.
    double timeLimitSeconds = 30.0;
    // When set, the transfer also ends once the server has sent nothing for this long,
    // connecting included (whole seconds once connected, rounded up); finite, above zero.
    std::optional<double> silenceLimitSeconds;
    // 0 means a redirect response is itself the answer; negative is refused.
    int maxRedirects = 5;
    // Bodies larger than this end as DataProcessingError; none means no limit.
    std::optional<std::size_t> maxBodySize;

    static WebRequest Get(std::string url);
    static WebRequest Head(std::string url);
    static WebRequest Post(std::string url, std::string body, std::string contentType);

    WebRequest& AddHeader(std::string name, std::string value);

    // Why the request cannot be sent, or none when it can.
    std::optional<std::string> FindProblem() const;
};

}  // namespace Ostrel
