/*
 * Queues analytics events and delivers them to the backend in batches, one batch at a time.
 * CustomData builds an event, Record stamps and queues it, and SendQueued starts SendBatch unless
 * a send is running or the services are not initialised. Flush parks a waiter in flushes_, which
 * Settle completes when the queue has drained or a send has failed. The sending_ flag, the queue
 * and the waiters are shared by these methods without a lock.
 */
#include "platform/services/AnalyticsService.h"

#include <chrono>

#include "platform/engine/Log.h"
#include "platform/services/AuthenticationService.h"
#include "platform/services/OnlineServices.h"

namespace Ostrel {
namespace {

constexpr std::size_t MaxNameLength = 256;

nlohmann::json ToJson(const EventValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::string CheckedName(std::string name, const char* what) {
    if (name.empty()) throw OnlineError(std::string("Analytics: ") + what + " has no name");
    // The limit counts bytes, not characters: 256 bytes pass and 257 throw.
    if (name.size() > MaxNameLength)
        throw OnlineError(std::string("Analytics: ") + what + " name is longer than 256 bytes");
    return name;
}

}  // namespace

AnalyticsService::~AnalyticsService() {
    // Flush calls still waiting would otherwise be left without anyone to settle them.
    for (TaskCompletionSource<>& waiter : flushes_) waiter.Abandon();
}

Task<std::vector<std::string>> AnalyticsService::CheckForRequiredConsents() {
    const std::string what = "Analytics consent check";
    if (OnlineServices::State() != ServicesInitializationState::Initialized)
        throw OnlineError(what + " failed: the online services are not initialised");
    const nlohmann::json answer =
        co_await services_.Call(what, "services/analytics/consents", nlohmann::json::object());
    std::vector<std::string> consents;
    if (!answer.contains("consents") || !answer["consents"].is_array())
        throw OnlineError(what + " failed: the backend's answer has no consents");
    for (const nlohmann::json& consent : answer["consents"]) {
        // Items that are not strings are skipped, whereas a missing or non-array list fails the
        // whole check above.
        if (consent.is_string()) consents.push_back(consent.get<std::string>());
    }
    co_return consents;
}

void AnalyticsService::CustomData(std::string name) {
    nlohmann::json event;
    event["name"] = CheckedName(std::move(name), "an event");
    Record(std::move(event));
}

void AnalyticsService::CustomData(std::string name, const EventParameters& parameters) {
    nlohmann::json event;
    event["name"] = CheckedName(std::move(name), "an event");
    nlohmann::json params = nlohmann::json::object();
    // Names are checked before anything is queued, so one bad parameter rejects the whole event.
    // If a name occurs twice, the later value wins. An empty list still sends "params" as an empty
    // object.
    for (const auto& [key, value] : parameters) params[CheckedName(key, "a parameter")] = ToJson(value);
    event["params"] = std::move(params);
    Record(std::move(event));
}

void AnalyticsService::Record(nlohmann::json event) {
    // The time is taken when the event is recorded, in whole seconds since the Unix epoch, so
    // waiting in the queue does not alter it.
    event["time"] = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    queue_.push_back(std::move(event));
    SendQueued();
}

void AnalyticsService::SendQueued() {
    if (sending_ || OnlineServices::State() != ServicesInitializationState::Initialized) return;
    if (queue_.empty()) {
        Settle(nullptr);
        return;
    }
    SendBatch().Forget();
}

Task<> AnalyticsService::SendBatch() {
    sending_ = true;
    // The whole queue is taken at once; events recorded during the await below collect in the
    // emptied queue_. The body gets a copy of the batch, since the original is needed again if the
    // call fails.
    std::vector<nlohmann::json> batch = std::exchange(queue_, {});
    nlohmann::json body;
    body["events"] = batch;
    // Without a signed-in player the events still go out, just without a session.
    if (services_.Auth().IsSignedIn()) body["session"] = services_.Auth().Session("Analytics");
    std::exception_ptr failure;
    try {
        co_await services_.Call("Analytics event delivery", "services/analytics/events", std::move(body));
    } catch (const std::exception& e) {
        failure = std::current_exception();
        Log::Warning(std::string(e.what()) + "; " + std::to_string(batch.size()) + " events kept for the next send");
    }
    // This must be reset before the SendQueued call below, which would otherwise return at once
    // and leave the newer events unsent.
    sending_ = false;
    if (failure) {
        // The failed batch goes back in front to keep the recording order: A and B failing while C
        // arrives gives A, B, C. No retry starts here; the next recorded event, Flush or
        // SendQueued call sends them.
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        Settle(failure);
    } else if (queue_.empty()) {
        Settle(nullptr);
    } else {
        SendQueued();
    }
}

void AnalyticsService::Settle(std::exception_ptr failure) {
    // The list is emptied before any waiter is completed, so a Flush started by resumed code joins
    // a new list instead of changing the one being walked.
    auto waiters = std::exchange(flushes_, {});
    for (TaskCompletionSource<>& waiter : waiters) failure ? waiter.SetException(failure) : waiter.SetResult();
}

Task<> AnalyticsService::Flush() {
    if (queue_.empty() && !sending_) co_return;
    if (OnlineServices::State() != ServicesInitializationState::Initialized)
        throw OnlineError("Analytics: the online services are not initialised; " + std::to_string(queue_.size()) +
                          " events wait");
    TaskCompletionSource<> waiter;
    // The waiter is added before the send starts, because a send that ended first would settle the
    // list without it. Events recorded while waiting are sent too before it completes.
    flushes_.push_back(waiter);
    SendQueued();
    co_await waiter.GetTask();
}

}  // namespace Ostrel
