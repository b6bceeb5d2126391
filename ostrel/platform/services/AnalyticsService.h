#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

class OnlineServices;

using EventValue = std::variant<int, long long, double, bool, std::string>;
// Parameter names and values in the order they were added.
using EventParameters = std::vector<std::pair<std::string, EventValue>>;

// The online services' analytics. Recorded events are queued and sent to the backend in
// batches within the backend's limits as soon as the services are initialised.
//
// - A batch that fails on the way (no connection, no answer in time, an unreadable answer, a
//   status of 5xx or one that is not about the events) stays queued, with a warning line, and
//   is sent again after a pause that doubles from 1 s up to 60 s; events recorded meanwhile
//   wait for it. A failed initialisation of the services is tried again in the same way while
//   events wait.
// - A batch refused for what it holds (400, 413, 422) is sent again in halves until the event
//   refused alone is found; that event is set aside with one warning line and the rest go on.
// - The queue holds at most MaxQueuedEvents events and MaxQueuedBytes of them; events recorded
//   past that are dropped, and one warning line counts them once the backend takes events
//   again (or when the services go away).
class AnalyticsService {
public:
    // What the backend takes in one call.
    static constexpr std::size_t MaxBatchEvents = 1000;
    static constexpr std::size_t MaxBatchBytes = 1u << 20;
    static constexpr std::size_t MaxQueuedEvents = 10'000;
    static constexpr std::size_t MaxQueuedBytes = 8u << 20;

    explicit AnalyticsService(OnlineServices& services) : services_(services) {}
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The consents the player must give before events are sent; needs initialised services.
    Task<std::vector<std::string>> CheckForRequiredConsents();

    // OnlineError, and nothing queued, for an event the backend could never take: no name (or
    // one longer than 256 bytes), a parameter without one, a name or text that is not UTF-8, a
    // number that is not finite, or an event larger than a batch.
    void CustomData(std::string name);
    void CustomData(std::string name, const EventParameters& parameters);

    // Completes once every event recorded so far is stored or set aside; fails with the send's
    // error (the events stay queued), or at once while the services are not initialised.
    // Sends at once, without waiting out the pause after a failure.
    Task<> Flush();
    std::size_t QueuedCount() const { return queue_.size(); }

    // Ends a pause after a failure and starts a send when there is something to send and none
    // runs: the services call it when their initialisation has ended.
    void SendQueued();

private:
    struct Queued {
        nlohmann::json event;
        std::size_t bytes;  // written compact
    };

    void Record(nlohmann::json event);
    void Send();
    void EndPause();
    std::size_t NextBatchSize(std::size_t envelopeBytes) const;
    Task<> SendBatch();
    Task<> RetryLater();
    void ReportDropped();
    void Settle(std::exception_ptr failure);

    OnlineServices& services_;
    std::deque<Queued> queue_;
    std::size_t queuedBytes_ = 0;
    std::size_t dropped_ = 0;
    // The first suspects_ queued events hold one that the backend refused.
    std::size_t suspects_ = 0;
    bool sending_ = false;
    bool pausing_ = false;
    std::uint64_t pause_ = 0;
    int pauseMilliseconds_ = 1000;
    std::vector<TaskCompletionSource<>> flushes_;
};

}  // namespace Ostrel
