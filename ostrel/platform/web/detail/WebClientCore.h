#pragma once

// Internal to the web layer: the state a client shares with its operations, so that an
// operation can cancel itself and outlive its client safely.

#include "ostrel/platform/web/WebRequest.h"
#include "ostrel/platform/web/detail/CurlHandles.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Ostrel {

class WebOperation;

class WebClientCore : public std::enable_shared_from_this<WebClientCore> {
public:
    WebClientCore();
    ~WebClientCore();
    WebClientCore(const WebClientCore&) = delete;
    WebClientCore& operator=(const WebClientCore&) = delete;

    std::shared_ptr<WebOperation> Send(WebRequest request);
    void Poll();
    std::size_t PendingCount() const noexcept;
    void WaitForActivity(std::chrono::steady_clock::time_point deadline);
    // Aborts every operation; the core accepts nothing afterwards.
    void Shutdown() noexcept;

    // For WebOperation.
    void Detach(WebOperation& operation) noexcept;
    void QueueCallback(std::shared_ptr<WebOperation> operation);

private:
    void Perform(std::vector<std::shared_ptr<WebOperation>>& finished);
    void FailRunning(const std::string& reason, std::vector<std::shared_ptr<WebOperation>>& finished);

    CurlMultiHandle multi_;
    std::unordered_map<CURL*, std::shared_ptr<WebOperation>> running_;
    std::vector<std::shared_ptr<WebOperation>> refused_;
    std::vector<std::shared_ptr<WebOperation>> callbacksDue_;
    bool polling_ = false;
    bool closed_ = false;
};

}  // namespace Ostrel
