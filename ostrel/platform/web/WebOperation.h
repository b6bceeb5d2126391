#pragma once

#include "ostrel/platform/web/WebHeader.h"
#include "ostrel/platform/web/WebRequest.h"
#include "ostrel/platform/web/WebResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

class WebClientCore;
class WebTransfer;

// One request in flight or finished. Made by WebClient::Send and always held by shared_ptr;
// the client keeps it alive until it completes, so dropping every handle does not cancel it.
// Everything here is for the thread that polls the client.
class WebOperation : public std::enable_shared_from_this<WebOperation> {
public:
    // Only the client can make operations.
    class Key {
        Key() = default;
        friend class WebClientCore;
    };

    WebOperation(Key, WebRequest request, std::weak_ptr<WebClientCore> owner);
    ~WebOperation();
    WebOperation(const WebOperation&) = delete;
    WebOperation& operator=(const WebOperation&) = delete;

    // Done once the client's Poll has completed it, or once it was aborted.
    bool IsDone() const noexcept { return result_ != WebResult::InProgress; }
    WebResult Result() const noexcept { return result_; }
    // Empty on success.
    const std::string& Error() const noexcept { return error_; }
    // The final response's HTTP status, 0 when none arrived.
    long ResponseCode() const noexcept { return responseCode_; }
    const std::vector<std::uint8_t>& Data() const noexcept { return data_; }
    std::string Text() const;
    const WebRequest& Request() const noexcept { return request_; }

    // Headers of the final response only (after redirects), in the order received.
    const std::vector<WebHeader>& ResponseHeaders() const noexcept { return responseHeaders_; }
    // Looked up without regard to case; repeated headers are joined with ", ".
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // Runs once, inside the client's Poll, when the operation completes; set after
    // completion it runs at the next Poll. Replaces any callback not yet run. Never runs
    // after Abort or once the client is gone.
    void OnCompleted(std::function<void(WebOperation&)> callback);

    // Cancels the transfer: the operation ends as a ConnectionError "Request aborted"
    // and its callback is dropped. A finished operation keeps its result.
    void Abort();
    // Aborts and releases the received body and headers.
    void Dispose();

private:
    friend class WebClientCore;

    void Complete(WebResult finalResult, std::string finalError);
    void CompleteTransfer(int curlCode);
    void MarkAborted();
    void RunCallback();

    WebRequest request_;
    std::weak_ptr<WebClientCore> owner_;
    std::unique_ptr<WebTransfer> transfer_;
    // Why the request was refused before sending; delivered at the next Poll.
    std::string refusal_;
    WebResult result_ = WebResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::uint8_t> data_;
    std::vector<WebHeader> responseHeaders_;
    std::function<void(WebOperation&)> onCompleted;
    bool aborted_ = false;
};

}  // namespace Ostrel
