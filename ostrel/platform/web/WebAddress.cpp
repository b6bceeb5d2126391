/*
 * Builds the address of a file by having libcurl parse the base, then setting a longer path in the
 * same parsed url. FileUnder cuts the relative path at each '/', escapes the pieces, appends them
 * to the base's path and reads the whole address back out. A failed step fills error and answers
 * none, and the deleters free what libcurl allocated on each way out.
 */
#include "ostrel/platform/web/WebAddress.h"

#include <curl/curl.h>

#include <memory>

#include "ostrel/platform/web/detail/CurlHandles.h"

namespace Ostrel::WebAddress {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const noexcept { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextDeleter>;

// Answers null when libcurl cannot give the part: its return code is dropped, so callers test the
// pointer.
CurlText Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    curl_url_get(url, part, &text, 0);
    return CurlText(text);
}

}  // namespace

std::optional<std::string> FileUnder(const std::string& base, std::string_view path, std::string& error) {
    EnsureCurlInitialized();
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) {
        error = "no memory to build an address";
        return std::nullopt;
    }
    if (const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0); rc != CURLUE_OK) {
        error = "address '" + base + "' cannot be used: " + curl_url_strerror(rc);
        return std::nullopt;
    }
    const CurlText basePath = Part(url.get(), CURLUPART_PATH);
    std::string joined = basePath ? basePath.get() : "/";
    // "/files" and "/files/" both become "/files/" here; for the path "a b/c.txt" the loop then
    // makes "/files/a%20b/c.txt".
    if (joined.empty() || joined.back() != '/') joined += '/';
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        // Escaped piece by piece, because curl_easy_escape would also turn '/' into %2F.
        const CurlText escaped(curl_easy_escape(nullptr, segment.data(), static_cast<int>(segment.size())));
        if (!escaped) {
            error = "no memory to build an address";
            return std::nullopt;
        }
        joined += escaped.get();
        if (slash == std::string_view::npos) break;
        joined += '/';
        at = slash + 1;
    }
    // Flag 0 takes the path as already escaped.
    if (const CURLUcode rc = curl_url_set(url.get(), CURLUPART_PATH, joined.c_str(), 0); rc != CURLUE_OK) {
        error = "address of '" + std::string(path) + "' under '" + base + "' cannot be built: " + curl_url_strerror(rc);
        return std::nullopt;
    }
    const CurlText full = Part(url.get(), CURLUPART_URL);
    if (!full) {
        error = "address of '" + std::string(path) + "' under '" + base + "' cannot be built";
        return std::nullopt;
    }
    return std::string(full.get());
}

}  // namespace Ostrel::WebAddress
