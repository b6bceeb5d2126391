/*
 * Drives web requests over one libcurl multi handle and delivers their results from Poll. Send
 * puts an operation into running, or into refused when it cannot start. Poll collects refused and
 * finished operations in a batch, completes them and then runs their callbacks; callbacks left
 * over wait in callbacksDue for the next pass. No lock guards these lists, so callers must not use
 * the object from several threads at once. It must be owned by a shared_ptr, because Send and Poll
 * take references to it from itself.
 */
#include "platform/web/detail/WebClientCore.h"

#include "platform/web/WebOperation.h"
#include "platform/web/detail/WebTransfer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Ostrel {

WebClientCore::WebClientCore() {
    EnsureCurlInitialized();
    multi.reset(curl_multi_init());
    if (!multi) {
        throw std::runtime_error("Cannot start the web client: libcurl has no memory for it");
    }
}

WebClientCore::~WebClientCore() { Shutdown(); }

std::shared_ptr<WebOperation> WebClientCore::Send(WebRequest request) {
    auto operation = std::make_shared<WebOperation>(WebOperation::Key{}, std::move(request), weak_from_this());
    // Send does not report a refusal itself: the operation is returned as usual, and a Poll of the
    // open client completes it as a connection error.
    const auto refuse = [&](std::string reason) {
        operation->transfer.reset();
        operation->refusal = std::move(reason);
        refused.push_back(operation);
        return operation;
    };
    if (closed) {
        return refuse("Request aborted");
    }
    if (auto problem = operation->request.FindProblem()) {
        return refuse(std::move(*problem));
    }
    operation->transfer = std::make_unique<WebTransfer>();
    if (auto problem = operation->transfer->Configure(operation->request)) {
        return refuse(std::move(*problem));
    }
    CURL* const easy = operation->transfer->Easy();
    // Entered before curl gets the handle, so a throwing emplace leaves nothing behind in the
    // multi handle; a failed add takes the entry out again.
    running.emplace(easy, operation);
    const CURLMcode added = curl_multi_add_handle(multi.get(), easy);
    if (added != CURLM_OK) {
        running.erase(easy);
        return refuse(std::string("Cannot start the request: ") + curl_multi_strerror(added));
    }
    return operation;
}

void WebClientCore::Poll() {
    // A callback may poll again or destroy the client; neither may disturb this pass.
    if (polling || closed) {
        return;
    }
    const auto keepAlive = shared_from_this();
    polling = true;
    // Clears the flag even when a callback throws. Declared after keepAlive, it is destroyed
    // first, while the core that holds the flag still exists.
    struct PollingReset {
        bool& flag;
        ~PollingReset() { flag = false; }
    } const reset{polling};

    // Taken into a local list because callbacks may queue more while it is walked. A moved-from
    // vector has no specified content, hence the clear.
    std::vector<std::shared_ptr<WebOperation>> batch = std::move(callbacksDue);
    callbacksDue.clear();
    for (auto& operation : refused) {
        operation->Complete(WebResult::ConnectionError, std::move(operation->refusal));
        batch.push_back(std::move(operation));
    }
    refused.clear();
    Perform(batch);

    // Completions are all applied before any callback runs, so each callback sees every
    // operation that finished in this pass as done.
    for (std::size_t i = 0; i < batch.size() && !closed; ++i) {
        // If entry 1 of 5 throws, entries 2 to 4 go to the front of callbacksDue, ahead of
        // anything queued meanwhile. Entry 1 is not run again.
        try {
            batch[i]->RunCallback();
        } catch (...) {
            // The rest still run, at the next Poll.
            callbacksDue.insert(callbacksDue.begin(),
                                std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                                std::make_move_iterator(batch.end()));
            throw;
        }
    }
}

void WebClientCore::Perform(std::vector<std::shared_ptr<WebOperation>>& finished) {
    if (running.empty()) {
        return;
    }
    // Never waits: curl_multi_perform only moves along what the sockets allow right now.
    int stillRunning = 0;
    const CURLMcode performed = curl_multi_perform(multi.get(), &stillRunning);
    if (performed != CURLM_OK) {
        FailRunning(std::string("Network failure: ") + curl_multi_strerror(performed), finished);
        return;
    }
    int queued = 0;
    while (CURLMsg* const message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied now, since the message does not outlive the removal of its
        // handle.
        CURL* const easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = running.find(easy);
        if (found == running.end()) {
            continue;
        }
        // Moving the operation out first keeps it, and its easy handle, alive after the map entry
        // is gone.
        auto operation = std::move(found->second);
        running.erase(found);
        curl_multi_remove_handle(multi.get(), easy);
        operation->CompleteTransfer(static_cast<int>(code));
        finished.push_back(std::move(operation));
    }
}

// An error of the multi handle belongs to no single transfer, so all running operations fail with
// the same reason. The map is cleared after the loop, as erasing inside would invalidate the
// iteration.
void WebClientCore::FailRunning(const std::string& reason, std::vector<std::shared_ptr<WebOperation>>& finished) {
    for (auto& [easy, operation] : running) {
        curl_multi_remove_handle(multi.get(), easy);
        operation->transfer.reset();
        operation->Complete(WebResult::ConnectionError, reason);
        finished.push_back(std::move(operation));
    }
    running.clear();
}

std::size_t WebClientCore::PendingCount() const noexcept { return running.size() + refused.size(); }

void WebClientCore::WaitForActivity(std::chrono::steady_clock::time_point deadline) {
    // Does not wait when the next Poll already has something to deliver, or when no transfer runs
    // that could end the wait.
    if (closed || polling || running.empty() || !refused.empty() || !callbacksDue.empty()) {
        return;
    }
    // Rounded up, because 0.4 ms cut to 0 would make a waiting caller spin until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return;
    }
    // Also returns early when libcurl's own timers (connects, retries) fall due; a failed wait
    // is harmless, the next Poll reports what went wrong.
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(left.count()), nullptr);
}

void WebClientCore::Shutdown() noexcept {
    // Set first, so QueueCallback drops whatever arrives from here on. A second call, as from the
    // destructor, finds the lists empty.
    closed = true;
    // Handles leave the multi handle before their easy handles are freed.
    for (auto& [easy, operation] : running) {
        curl_multi_remove_handle(multi.get(), easy);
        operation->MarkAborted();
    }
    for (auto& operation : refused) {
        operation->MarkAborted();
    }
    for (auto& operation : callbacksDue) {
        operation->MarkAborted();
    }
    running.clear();
    refused.clear();
    callbacksDue.clear();
}

// Lets go of an operation without completing it. The caller must hold its own reference, since the
// one in running may be the last.
void WebClientCore::Detach(WebOperation& operation) noexcept {
    if (operation.transfer) {
        CURL* const easy = operation.transfer->Easy();
        const auto found = running.find(easy);
        if (found != running.end()) {
            curl_multi_remove_handle(multi.get(), easy);
            running.erase(found);
        }
    }
    std::erase_if(refused, [&](const auto& candidate) { return candidate.get() == &operation; });
}

void WebClientCore::QueueCallback(std::shared_ptr<WebOperation> operation) {
    if (!closed) {
        callbacksDue.push_back(std::move(operation));
    }
}

}  // namespace Ostrel
