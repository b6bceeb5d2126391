/*
 * Sets up one libcurl easy handle, gathers what it receives and turns its end into a WebOutcome.
 * Configure must succeed before the handle joins a multi handle; libcurl then calls ReceiveHeader
 * and ReceiveBody with this object's address, so the object must stay where it is. Those callbacks
 * store the data, or raise a flag and stop the transfer. Finish weighs the flags before libcurl's
 * code and needs the easy handle still alive.
 */
#include "ostrel/platform/web/detail/WebTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <sstream>
#include <string_view>

namespace Ostrel {

namespace {

// Applied to the first url and to redirects alike, so a redirect to another scheme ends the
// transfer.
constexpr const char* WebSchemes = "http,https";

std::string_view TrimLineEnd(std::string_view line) noexcept {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

// Stream output drops trailing zeros: 30.0 reads "30" and 2.5 reads "2.5", where std::to_string
// would print six decimals.
std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// Rounds up, so 0.0004 s becomes 1 ms; to libcurl 0 would mean that the limit is not set. Huge
// values are cut before the cast, which is undefined for a double outside long's range.
long ToMilliseconds(double seconds) noexcept {
    const double milliseconds = std::ceil(seconds * 1000.0);
    constexpr double largest = static_cast<double>(std::numeric_limits<long>::max() / 2);
    return milliseconds >= largest ? static_cast<long>(largest) : std::max(1L, static_cast<long>(milliseconds));
}

}  // namespace

// Answers the first failure, after which Send drops the whole transfer, so a half-set handle is
// not started. The limits are taken to have passed FindProblem.
std::optional<std::string> WebTransfer::Configure(const WebRequest& request) {
    easy_.reset(curl_easy_init());
    if (!easy_) {
        return "Cannot prepare the request: libcurl has no memory for it";
    }
    // Kept for later: the body limit is tested as data arrives, and the others shape Finish's
    // error texts.
    maxBodySize_ = request.maxBodySize;
    timeLimitSeconds_ = request.timeLimitSeconds;
    silenceLimitSeconds_ = request.silenceLimitSeconds;
    maxRedirects_ = request.maxRedirects;

    // A copy, so the line added for Post does not show in the operation's Request().
    std::vector<WebHeader> lines = request.headers;
    if (request.method == WebMethod::Post) {
        // Without this libcurl may hold a larger body back for a "100 Continue" round trip.
        lines.push_back(WebHeader{"Expect", ""});
    }
    for (const WebHeader& header : lines) {
        // An empty "Expect" removes the header; "Name;" is libcurl's way to send a header whose value is empty.
        const bool removal = header.name == "Expect" && header.value.empty();
        // An empty "X-Tag" becomes "X-Tag;", because "X-Tag:" would tell libcurl to leave the
        // header out; with the value "7" it is "X-Tag: 7".
        const std::string line = removal                ? header.name + ":"
                                 : header.value.empty() ? header.name + ";"
                                                        : header.name + ": " + header.value;
        curl_slist* const grown = curl_slist_append(requestHeaders_.get(), line.c_str());
        if (grown == nullptr) {
            return "Cannot prepare the request: no memory for its headers";
        }
        // Appending to a list answers its unchanged head; only the first append creates one.
        if (!requestHeaders_) {
            requestHeaders_.reset(grown);
        }
    }

    CURL* const handle = easy_.get();
    CURLcode code = CURLE_OK;
    // Once an option fails the rest are skipped, so code keeps the first error.
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(handle, option, value);
        }
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, WebSchemes);
    set(CURLOPT_REDIR_PROTOCOLS_STR, WebSchemes);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, errorText_.data());
    set(CURLOPT_WRITEFUNCTION, &WebTransfer::ReceiveBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &WebTransfer::ReceiveHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_TIMEOUT_MS, ToMilliseconds(request.timeLimitSeconds));
    // For 2.5 s the connect limit is 2500 ms and the low-speed time 3 s: 2500 / 1000 gives 2, and
    // the remainder adds 1.
    if (request.silenceLimitSeconds) {
        // Silence: no connection that long, or less than one byte a second over that long.
        set(CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(*request.silenceLimitSeconds));
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, std::max(1L, ToMilliseconds(*request.silenceLimitSeconds) / 1000 +
                                                     (ToMilliseconds(*request.silenceLimitSeconds) % 1000 ? 1 : 0)));
    }
    set(CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    // For Post the size is set first, because COPYPOSTFIELDS copies that many bytes; without it
    // libcurl would stop at the body's first NUL.
    if (request.method == WebMethod::Head) {
        set(CURLOPT_NOBODY, 1L);
    } else if (request.method == WebMethod::Post) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    // libcurl keeps this pointer without copying the list, so requestHeaders_ must live as long as
    // the transfer runs.
    if (requestHeaders_) {
        set(CURLOPT_HTTPHEADER, requestHeaders_.get());
    }
    if (code != CURLE_OK) {
        return std::string("Cannot prepare the request: ") + curl_easy_strerror(code);
    }
    return std::nullopt;
}

// Answering fewer bytes than were delivered makes libcurl end the transfer with CURLE_WRITE_ERROR,
// so 0 refuses the piece.
std::size_t WebTransfer::ReceiveBody(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    const std::size_t length = size * count;
    return static_cast<WebTransfer*>(self)->AppendBody(data, length) ? length : 0;
}

std::size_t WebTransfer::ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    const std::size_t length = size * count;
    try {
        static_cast<WebTransfer*>(self)->AppendHeaderLine(std::string_view(data, length));
    } catch (const std::bad_alloc&) {
        // An exception must not cross libcurl's C code, so the lack of memory is passed on as a
        // flag.
        static_cast<WebTransfer*>(self)->outOfMemory_ = true;
        return 0;
    }
    return length;
}

bool WebTransfer::AppendBody(const char* data, std::size_t length) {
    // With a limit of 10 and 7 bytes held, 3 more fit and 4 are refused whole. Subtracting avoids
    // the overflow that adding the sizes could cause, and min keeps the difference from wrapping
    // below zero.
    if (maxBodySize_ && length > *maxBodySize_ - std::min(*maxBodySize_, body_.size())) {
        bodyTooLarge_ = true;
        return false;
    }
    try {
        body_.insert(body_.end(), reinterpret_cast<const std::uint8_t*>(data),
                    reinterpret_cast<const std::uint8_t*>(data) + length);
    } catch (const std::exception&) {
        outOfMemory_ = true;
        return false;
    }
    return true;
}

void WebTransfer::AppendHeaderLine(std::string_view line) {
    // Clearing also gives the next response the full maxBodySize_ again.
    if (responseHeaders_.AddLine(line)) {
        body_.clear();  // only the last response counts
    }
}

std::string WebTransfer::DescribeCurlError(CURLcode code) const {
    std::string text = curl_easy_strerror(code);
    const std::string_view detail(errorText_.data());
    if (!detail.empty()) {
        text.append(": ").append(TrimLineEnd(detail));
    }
    return text;
}

WebOutcome WebTransfer::Finish(CURLcode code) const {
    WebOutcome outcome;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &outcome.responseCode);

    // The flags come first: a stop by ReceiveBody arrives here as a plain write error, which would
    // hide the reason.
    if (bodyTooLarge_) {
        outcome.result = WebResult::DataProcessingError;
        outcome.error = "Response body exceeds the limit of " + std::to_string(maxBodySize_.value_or(0)) + " bytes";
        return outcome;
    }
    if (outOfMemory_) {
        outcome.result = WebResult::DataProcessingError;
        outcome.error = "Out of memory while receiving the response";
        return outcome;
    }
    switch (code) {
        case CURLE_OK:
            // An HTTP error still ends as CURLE_OK, since Configure does not tell libcurl to fail
            // on it; a 404 therefore keeps its body.
            if (outcome.responseCode >= 400) {
                outcome.result = WebResult::ProtocolError;
                outcome.error = responseHeaders_.StatusLine().empty()
                                    ? "HTTP error " + std::to_string(outcome.responseCode)
                                    : responseHeaders_.StatusLine();
            } else {
                outcome.result = WebResult::Success;
            }
            break;
        case CURLE_OPERATION_TIMEDOUT: {
            outcome.result = WebResult::ConnectionError;
            // With limits of 30 s overall and 5 s of silence, the line is at 28.5 s: an end at 5 s
            // is blamed on silence, one at 30 s on the whole limit.
            double elapsed = 0.0;
            curl_easy_getinfo(easy_.get(), CURLINFO_TOTAL_TIME, &elapsed);
            // Well short of the whole limit, only the silence limit can have ended it.
            if (silenceLimitSeconds_ && elapsed < timeLimitSeconds_ * 0.95) {
                outcome.error = "Request timed out: nothing received for " + FormatSeconds(*silenceLimitSeconds_) + " s";
            } else {
                outcome.error = "Request timed out after " + FormatSeconds(timeLimitSeconds_) + " s";
            }
            break;
        }
        case CURLE_OUT_OF_MEMORY:
            // libcurl answers a header line past its 100 KB limit with its out-of-memory code
            // and no further text; a real lack of memory is far rarer.
            outcome.result = WebResult::DataProcessingError;
            outcome.error = "Response header too large: a header line over libcurl's limit of " +
                            std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB (or libcurl ran out of memory)";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            outcome.result = WebResult::ConnectionError;
            outcome.error = "Too many redirects (limit " + std::to_string(maxRedirects_) + ")";
            break;
        case CURLE_PARTIAL_FILE:
            outcome.result = WebResult::DataProcessingError;
            outcome.error = "Response body incomplete: " + DescribeCurlError(code);
            break;
        // A write error here does not come from the receive callbacks, whose stops the flags have
        // already answered.
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_WRITE_ERROR:
            outcome.result = WebResult::DataProcessingError;
            outcome.error = DescribeCurlError(code);
            break;
        default:
            outcome.result = WebResult::ConnectionError;
            outcome.error = DescribeCurlError(code);
            break;
    }
    return outcome;
}

}  // namespace Ostrel
