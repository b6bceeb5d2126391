#pragma once

#include "ostrel/platform/web/WebOperation.h"
#include "ostrel/platform/web/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace Ostrel {

class WebClientCore;

// Sends web requests without ever blocking. Nothing happens on the network and nothing
// completes except inside Poll, which the player loop calls once per frame; callbacks run
// there, on the polling thread. Destroying the client aborts every operation it still has.
class WebClient {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Never completes the operation at once: even a refused request (bad url, bad header)
    // ends as a ConnectionError at the next Poll, without anything being sent.
    std::shared_ptr<WebOperation> Send(WebRequest request);

    // Moves transfers along without waiting, completes finished operations and runs their
    // callbacks. A Poll from inside a callback does nothing.
    void Poll();

    // Operations that have not completed yet.
    std::size_t PendingCount() const noexcept;

    // Blocks until a transfer has something to do or the deadline passes; completes nothing
    // (that stays with Poll). Returns at once when nothing is in flight or an operation is
    // already due at the next Poll.
    void WaitForActivity(std::chrono::steady_clock::time_point deadline);

private:
    std::shared_ptr<WebClientCore> core_;
};

}  // namespace Ostrel
