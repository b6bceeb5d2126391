#pragma once

// Internal to the web layer: one libcurl easy transfer and what it has received.

#include "ostrel/platform/web/ResponseHeaderReader.h"
#include "ostrel/platform/web/WebHeader.h"
#include "ostrel/platform/web/WebRequest.h"
#include "ostrel/platform/web/WebResult.h"
#include "ostrel/platform/web/detail/CurlHandles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ostrel {

struct WebOutcome {
    WebResult result = WebResult::InProgress;
    std::string error;
    long responseCode = 0;
};

class WebTransfer {
public:
    WebTransfer() = default;
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Prepares the easy handle; answers why it cannot, or none. The request must already
    // have passed WebRequest::FindProblem.
    std::optional<std::string> Configure(const WebRequest& request);

    CURL* Easy() const noexcept { return easy_.get(); }

    // Interprets libcurl's final code together with what was received.
    WebOutcome Finish(CURLcode code) const;

    std::vector<std::uint8_t> TakeBody() noexcept { return std::move(body_); }
    std::vector<WebHeader> TakeHeaders() noexcept { return responseHeaders_.TakeHeaders(); }

private:
    // Called from C: they must never throw.
    static std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    static std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept;

    bool AppendBody(const char* data, std::size_t length);
    void AppendHeaderLine(std::string_view line);
    std::string DescribeCurlError(CURLcode code) const;

    CurlEasyHandle easy_;
    CurlHeaderList requestHeaders_;
    std::array<char, CURL_ERROR_SIZE> errorText_{};
    std::vector<std::uint8_t> body_;
    ResponseHeaderReader responseHeaders_;
    std::optional<std::size_t> maxBodySize_;
    double timeLimitSeconds_ = 0.0;
    std::optional<double> silenceLimitSeconds_;
    int maxRedirects_ = 0;
    bool bodyTooLarge_ = false;
    bool outOfMemory_ = false;
};

}  // namespace Ostrel
