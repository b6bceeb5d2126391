/*
 * Carries one request from Send to its end and keeps the result. WebClientCore ends it through
 * Complete or CompleteTransfer and later calls RunCallback; Abort goes the other way, asking the
 * core to let go before MarkAborted settles the state. Leaving InProgress is what makes an
 * operation done. The weak owner_ lets it outlive its client.
 */
#include "ostrel/platform/web/WebOperation.h"

#include "ostrel/platform/web/detail/WebClientCore.h"
#include "ostrel/platform/web/detail/WebTransfer.h"

#include <utility>

namespace Ostrel {

WebOperation::WebOperation(Key, WebRequest request, std::weak_ptr<WebClientCore> owner)
    : request_(std::move(request)), owner_(std::move(owner)) {}

// Defined here, where WebTransfer is complete, as the unique_ptr holding one needs.
WebOperation::~WebOperation() = default;

std::string WebOperation::Text() const { return std::string(data_.begin(), data_.end()); }

std::optional<std::string> WebOperation::GetResponseHeader(std::string_view name) const {
    std::optional<std::string> found;
    for (const WebHeader& header : responseHeaders_) {
        if (!HeaderNameEquals(header.name, name)) {
            continue;
        }
        if (found) {
            found->append(", ").append(header.value);
        } else {
            found = header.value;
        }
    }
    return found;
}

void WebOperation::OnCompleted(std::function<void(WebOperation&)> callback) {
    if (aborted_) {
        return;
    }
    onCompleted = std::move(callback);
    // Completion has already passed, so the callback is queued for the next Poll; an empty one
    // just clears the old.
    if (IsDone() && onCompleted) {
        if (const auto core = owner_.lock()) {
            core->QueueCallback(shared_from_this());
        }
    }
}

void WebOperation::Abort() {
    // Detach may drop the last other reference, which would destroy this object before MarkAborted
    // runs.
    const auto keepAlive = shared_from_this();
    if (!aborted_) {
        if (const auto core = owner_.lock()) {
            core->Detach(*this);
        }
    }
    MarkAborted();
}

void WebOperation::Dispose() {
    Abort();
    data_ = {};
    responseHeaders_ = {};
}

void WebOperation::Complete(WebResult finalResult, std::string finalError) {
    result_ = finalResult;
    error_ = std::move(finalError);
}

void WebOperation::CompleteTransfer(int curlCode) {
    const WebOutcome outcome = transfer_->Finish(static_cast<CURLcode>(curlCode));
    responseCode_ = outcome.responseCode;
    // Body and headers are moved out before reset destroys the transfer that holds them.
    data_ = transfer_->TakeBody();
    responseHeaders_ = transfer_->TakeHeaders();
    transfer_.reset();
    Complete(outcome.result, outcome.error);
}

void WebOperation::MarkAborted() {
    aborted_ = true;
    onCompleted = nullptr;
    if (IsDone()) {
        return;
    }
    // The client has already taken the handle out of its multi handle.
    transfer_.reset();
    refusal_.clear();
    Complete(WebResult::ConnectionError, "Request aborted");
}

void WebOperation::RunCallback() {
    // An earlier callback in the same Poll may have aborted this operation.
    if (aborted_ || !onCompleted) {
        return;
    }
    // Moved out first so that it runs once even if it sets a new callback.
    const auto callback = std::move(onCompleted);
    // A moved-from std::function has no promised state, and clearing after the call would lose a
    // callback set inside it.
    onCompleted = nullptr;
    callback(*this);
}

}  // namespace Ostrel
