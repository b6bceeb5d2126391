/*
 * Runs a client's operations over one libcurl multi handle. Send puts an operation into running_
 * with its transfer, or into refused_ with a reason; Poll completes both kinds and then runs
 * callbacks, while callbacksDue_ holds operations already done whose callback is still owed. The
 * core holds operations strongly and they point back weakly, so no ownership circle forms. An easy
 * handle must leave the multi handle before its transfer is destroyed, and the order of steps in
 * Perform, FailRunning, Shutdown and Detach keeps to that.
 */
#include "ostrel/platform/web/detail/WebClientCore.h"

#include "ostrel/platform/web/WebOperation.h"
#include "ostrel/platform/web/detail/WebTransfer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Ostrel {

WebClientCore::WebClientCore() {
    EnsureCurlInitialized();
    multi_.reset(curl_multi_init());
    if (!multi_) {
        throw std::runtime_error("Cannot start the web client: libcurl has no memory for it");
    }
}

WebClientCore::~WebClientCore() { Shutdown(); }

std::shared_ptr<WebOperation> WebClientCore::Send(WebRequest request) {
    auto operation = std::make_shared<WebOperation>(WebOperation::Key{}, std::move(request), weak_from_this());
    // A refusal waits for Poll, so the caller gets the operation back unfinished and can still set
    // a callback.
    const auto refuse = [&](std::string reason) {
        operation->transfer_.reset();
        operation->refusal_ = std::move(reason);
        refused_.push_back(operation);
        return operation;
    };
    if (closed_) {
        return refuse("Request aborted");
    }
    if (auto problem = operation->request_.FindProblem()) {
        return refuse(std::move(*problem));
    }
    operation->transfer_ = std::make_unique<WebTransfer>();
    if (auto problem = operation->transfer_->Configure(operation->request_)) {
        return refuse(std::move(*problem));
    }
    CURL* const easy = operation->transfer_->Easy();
    // Entered in the map first: if emplace throws, libcurl has not yet seen the handle, and if
    // adding fails, the entry is taken back.
    running_.emplace(easy, operation);
    const CURLMcode added = curl_multi_add_handle(multi_.get(), easy);
    if (added != CURLM_OK) {
        running_.erase(easy);
        return refuse(std::string("Cannot start the request: ") + curl_multi_strerror(added));
    }
    return operation;
}

void WebClientCore::Poll() {
    // A callback may poll again or destroy the client; neither may disturb this pass.
    if (polling_ || closed_) {
        return;
    }
    // Declared before reset and so destroyed after it: the flag that reset clears is still alive
    // even if a callback destroyed the client.
    const auto keepAlive = shared_from_this();
    polling_ = true;
    struct PollingReset {
        bool& flag;
        ~PollingReset() { flag = false; }
    } const reset{polling_};

    // Emptied up front, so a callback queued during this pass waits for the next Poll and cannot
    // keep the loop going.
    std::vector<std::shared_ptr<WebOperation>> batch = std::move(callbacksDue_);
    callbacksDue_.clear();
    for (auto& operation : refused_) {
        operation->Complete(WebResult::ConnectionError, std::move(operation->refusal_));
        batch.push_back(std::move(operation));
    }
    refused_.clear();
    Perform(batch);

    // Completions are all applied before any callback runs, so each callback sees every
    // operation that finished in this pass as done.
    for (std::size_t i = 0; i < batch.size() && !closed_; ++i) {
        try {
            batch[i]->RunCallback();
        } catch (...) {
            // The rest still run, at the next Poll.
            callbacksDue_.insert(callbacksDue_.begin(),
                                std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                                std::make_move_iterator(batch.end()));
            // In a batch of four with a throw at index 1, the operations at 2 and 3 now lead
            // callbacksDue_; the callback that threw is not tried again.
            throw;
        }
    }
}

void WebClientCore::Perform(std::vector<std::shared_ptr<WebOperation>>& finished) {
    if (running_.empty()) {
        return;
    }
    // Never waits: curl_multi_perform only moves along what the sockets allow right now.
    int stillRunning = 0;
    const CURLMcode performed = curl_multi_perform(multi_.get(), &stillRunning);
    if (performed != CURLM_OK) {
        // A failure of the multi handle names no single transfer, so all the running ones end with
        // it.
        FailRunning(std::string("Network failure: ") + curl_multi_strerror(performed), finished);
        return;
    }
    int queued = 0;
    while (CURLMsg* const message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Handle and code are copied out now, as the message does not survive
        // curl_multi_remove_handle.
        CURL* const easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = running_.find(easy);
        if (found == running_.end()) {
            continue;
        }
        auto operation = std::move(found->second);
        running_.erase(found);
        curl_multi_remove_handle(multi_.get(), easy);
        operation->CompleteTransfer(static_cast<int>(code));
        finished.push_back(std::move(operation));
    }
}

void WebClientCore::FailRunning(const std::string& reason, std::vector<std::shared_ptr<WebOperation>>& finished) {
    for (auto& [easy, operation] : running_) {
        curl_multi_remove_handle(multi_.get(), easy);
        operation->transfer_.reset();
        operation->Complete(WebResult::ConnectionError, reason);
        finished.push_back(std::move(operation));
    }
    running_.clear();
}

// callbacksDue_ is not counted: its operations are done and just wait for their callback.
std::size_t WebClientCore::PendingCount() const noexcept { return running_.size() + refused_.size(); }

void WebClientCore::WaitForActivity(std::chrono::steady_clock::time_point deadline) {
    if (closed_ || polling_ || running_.empty() || !refused_.empty() || !callbacksDue_.empty()) {
        return;
    }
    // Rounded up: 0.3 ms left waits 1 ms, where rounding down would give 0 and return at once,
    // leaving the caller to spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return;
    }
    // Also returns early when libcurl's own timers (connects, retries) fall due; a failed wait
    // is harmless, the next Poll reports what went wrong.
    curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(left.count()), nullptr);
}

void WebClientCore::Shutdown() noexcept {
    // Set first, since it also stops a Poll that is in the middle of its callbacks. A second call
    // finds the lists empty.
    closed_ = true;
    // Handles leave the multi handle before their easy handles are freed.
    for (auto& [easy, operation] : running_) {
        curl_multi_remove_handle(multi_.get(), easy);
        operation->MarkAborted();
    }
    for (auto& operation : refused_) {
        operation->MarkAborted();
    }
    // These are done, so MarkAborted leaves their result and drops the callback.
    for (auto& operation : callbacksDue_) {
        operation->MarkAborted();
    }
    running_.clear();
    refused_.clear();
    callbacksDue_.clear();
}

void WebClientCore::Detach(WebOperation& operation) noexcept {
    if (operation.transfer_) {
        CURL* const easy = operation.transfer_->Easy();
        const auto found = running_.find(easy);
        if (found != running_.end()) {
            curl_multi_remove_handle(multi_.get(), easy);
            running_.erase(found);
        }
    }
    // A refused operation has no transfer to look up, so it is found by address. One in
    // callbacksDue_ may stay: RunCallback skips it once aborted.
    std::erase_if(refused_, [&](const auto& candidate) { return candidate.get() == &operation; });
}

void WebClientCore::QueueCallback(std::shared_ptr<WebOperation> operation) {
    if (!closed_) {
        callbacksDue_.push_back(std::move(operation));
    }
}

}  // namespace Ostrel
