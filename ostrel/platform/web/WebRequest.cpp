/*
 * Builds requests and judges whether they can be sent. The factories and AddHeader just store what
 * they get; the checks wait for FindProblem, which WebClientCore::Send calls before it makes a
 * transfer. The first problem found becomes the operation's error text, so the order of the checks
 * decides what the caller reads when several things are wrong.
 */
#include "ostrel/platform/web/WebRequest.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace Ostrel {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && HeaderNameEquals(text.substr(0, prefix.size()), prefix);
}

bool HasWebScheme(std::string_view url) noexcept {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// Spaces and control characters have no place in a url; refusing them keeps curl from
// guessing what was meant.
bool HasOnlyUrlCharacters(std::string_view url) noexcept {
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed,
        // and UTF-8 text would be refused as control characters.
        return byte <= 0x20 || byte == 0x7F;
    });
}

}  // namespace

WebRequest WebRequest::Get(std::string url) {
    WebRequest request;
    request.method = WebMethod::Get;
    request.url = std::move(url);
    return request;
}

WebRequest WebRequest::Head(std::string url) {
    WebRequest request;
    request.method = WebMethod::Head;
    request.url = std::move(url);
    return request;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request;
    request.method = WebMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    request.AddHeader("Content-Type", std::move(contentType));
    return request;
}

WebRequest& WebRequest::AddHeader(std::string name, std::string value) {
    // Adds without looking for an earlier header of that name, so duplicates are kept, in order.
    headers.push_back(WebHeader{std::move(name), std::move(value)});
    return *this;
}

std::optional<std::string> WebRequest::FindProblem() const {
    // A cast can give an enum a value outside its list, hence the test.
    if (method != WebMethod::Get && method != WebMethod::Head && method != WebMethod::Post) {
        return "Unsupported request method";
    }
    // The url is left out of these texts: it may carry credentials or tokens.
    if (!HasWebScheme(url)) {
        return "Unsupported url scheme: only http:// and https:// are allowed";
    }
    if (!HasOnlyUrlCharacters(url)) {
        return "Malformed url: it contains spaces or control characters";
    }
    // NaN <= 0.0 is false, so isfinite has to catch NaN as well as infinity.
    if (!std::isfinite(timeLimitSeconds) || timeLimitSeconds <= 0.0) {
        return "Invalid time limit: it must be a number of seconds above zero";
    }
    // An unset limit passes; a limit of 0 does not.
    if (silenceLimitSeconds && (!std::isfinite(*silenceLimitSeconds) || *silenceLimitSeconds <= 0.0)) {
        return "Invalid silence limit: it must be a number of seconds above zero";
    }
    if (maxRedirects < 0) {
        return "Invalid redirect limit: it must not be negative";
    }
    for (const WebHeader& header : headers) {
        if (!IsValidHeaderName(header.name)) {
            return "Invalid request header name";
        }
        if (!IsValidHeaderValue(header.value)) {
            // The name has passed its check by now and can be shown; the value is left out of the
            // text.
            return "Invalid value for request header " + header.name;
        }
    }
    if (method != WebMethod::Post && !body.empty()) {
        return "Only a POST request carries a body";
    }
    return std::nullopt;
}

}  // namespace Ostrel
