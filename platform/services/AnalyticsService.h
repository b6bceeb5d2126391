#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/async/Task.h"

namespace Ostrel {

class OnlineServices;

using EventValue = std::variant<int, long long, double, bool, std::string>;
// Parameter names and values in the order they were added.
using EventParameters = std::vector<std::pair<std::string, EventValue>>;

// The online services' analytics. Recorded events are queued and sent to the backend in
// batches as soon as the services are initialised; a batch that fails stays queued for the
// next send and is reported as a warning line.
class AnalyticsService {
public:
    explicit AnalyticsService(OnlineServices& services) : services_(services) {}
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The consents the player must give before events are sent; needs initialised services.
    Task<std::vector<std::string>> CheckForRequiredConsents();

    // OnlineError for an event without a name (or one longer than 256 bytes), or a parameter
    // without one.
    void CustomData(std::string name);
    void CustomData(std::string name, const EventParameters& parameters);

    // Completes once every event recorded so far is stored; fails with the send's error (the
    // events stay queued), or at once while the services are not initialised.
    Task<> Flush();
    std::size_t QueuedCount() const { return queue_.size(); }

    // Starts a send when there is something to send and none runs.
    void SendQueued();

private:
    void Record(nlohmann::json event);
    Task<> SendBatch();
    void Settle(std::exception_ptr failure);

    OnlineServices& services_;
    std::vector<nlohmann::json> queue_;
    bool sending_ = false;
    std::vector<TaskCompletionSource<>> flushes_;
};

}  // namespace Ostrel
