#include "ostrel/platform/services/AnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/OnlineServices.h"

namespace Ostrel {
namespace {

constexpr std::size_t MaxNameLength = 256;
constexpr int FirstPauseMilliseconds = 1000;
constexpr int LongestPauseMilliseconds = 60'000;
// The batch's envelope beside its events: the brackets, the session and its name.
constexpr std::size_t EnvelopeReserve = 1024;

// The JSON library refuses to write text that is not UTF-8.
bool IsUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string CheckedName(std::string name, const char* what) {
    if (name.empty()) throw OnlineError(std::string("Analytics: ") + what + " has no name");
    if (name.size() > MaxNameLength)
        throw OnlineError(std::string("Analytics: ") + what + " name is longer than 256 bytes");
    if (!IsUtf8(name)) throw OnlineError(std::string("Analytics: ") + what + " name is not valid UTF-8");
    return name;
}

OnlineError BadParameter(const std::string& key, const std::string& event, const char* why) {
    return OnlineError("Analytics: parameter '" + key + "' of the event '" + event + "' " + why);
}

// Texts are checked when the event is written.
nlohmann::json CheckedValue(const EventValue& value, const std::string& key, const std::string& event) {
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number))
        throw BadParameter(key, event, "is not a finite number");
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// The size of the event written compact; its names are UTF-8 already.
std::size_t WrittenSize(const nlohmann::json& event) {
    try {
        return event.dump().size();
    } catch (const nlohmann::json::type_error&) {
        if (const auto params = event.find("params"); params != event.end()) {
            for (const auto& [key, value] : params->items()) {
                if (value.is_string() && !IsUtf8(value.get<std::string>()))
                    throw BadParameter(key, event["name"].get<std::string>(), "is not valid UTF-8");
            }
        }
        throw;
    }
}

// The backend refused what the batch holds, not the call as such.
bool RefusesContent(int status) { return status == 400 || status == 413 || status == 422; }

}  // namespace

AnalyticsService::~AnalyticsService() {
    for (TaskCompletionSource<>& waiter : flushes_) waiter.Abandon();
    ReportDropped();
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
    const std::string checked = CheckedName(std::move(name), "an event");
    event["name"] = checked;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) {
        const std::string checkedKey = CheckedName(key, "a parameter");
        params[checkedKey] = CheckedValue(value, checkedKey, checked);
    }
    event["params"] = std::move(params);
    Record(std::move(event));
}

void AnalyticsService::Record(nlohmann::json event) {
    event["time"] = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::size_t bytes = WrittenSize(event);
    if (bytes > MaxBatchBytes - EnvelopeReserve)
        throw OnlineError("Analytics: the event '" + event["name"].get<std::string>() +
                          "' is larger than one batch may be (1 MiB)");
    if (queue_.size() >= MaxQueuedEvents || queuedBytes_ + bytes > MaxQueuedBytes) {
        ++dropped_;
        return;
    }
    queue_.push_back({std::move(event), bytes});
    queuedBytes_ += bytes;
    Send();
}

void AnalyticsService::SendQueued() {
    EndPause();
    Send();
}

void AnalyticsService::EndPause() {
    // The pause's timer runs on and then finds itself outdated.
    if (pausing_) ++pause_;
    pausing_ = false;
}

void AnalyticsService::Send() {
    if (sending_ || pausing_) return;
    switch (OnlineServices::State()) {
        case ServicesInitializationState::Initializing: return;
        case ServicesInitializationState::Uninitialized:
            // Until someone asks for the services, events wait; once that failed, try again.
            if (!queue_.empty() && services_.InitializationFailed()) RetryLater().Forget();
            return;
        case ServicesInitializationState::Initialized: break;
    }
    if (queue_.empty()) {
        Settle(nullptr);
        return;
    }
    SendBatch().Forget();
}

std::size_t AnalyticsService::NextBatchSize(std::size_t envelopeBytes) const {
    const std::size_t most = suspects_ > 1 ? suspects_ / 2 : suspects_ == 1 ? 1 : MaxBatchEvents;
    std::size_t count = 0;
    std::size_t bytes = envelopeBytes;
    while (count < queue_.size() && count < most) {
        const std::size_t more = queue_[count].bytes + (count > 0 ? 1 : 0);  // and its comma
        if (count > 0 && bytes + more > MaxBatchBytes) break;
        bytes += more;
        ++count;
    }
    return count;
}

Task<> AnalyticsService::SendBatch() {
    sending_ = true;
    nlohmann::json body;
    body["events"] = nlohmann::json::array();
    if (services_.Auth().IsSignedIn()) body["session"] = services_.Auth().Session("Analytics");
    const std::size_t count = NextBatchSize(body.dump().size());
    for (std::size_t i = 0; i < count; ++i) body["events"].push_back(queue_[i].event);
    int status = 0;
    std::string reason;
    std::exception_ptr failure;
    try {
        co_await services_.Call("Analytics event delivery", "services/analytics/events", std::move(body));
    } catch (const OnlineError& e) {
        failure = std::current_exception();
        status = e.Status();
        reason = e.what();
    } catch (const std::exception& e) {
        failure = std::current_exception();
        reason = e.what();
    }
    sending_ = false;
    // The batch is the head of the queue: later events only ever join its end.
    const auto take = [this](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            queuedBytes_ -= queue_.front().bytes;
            queue_.pop_front();
        }
    };
    if (!failure) {
        take(count);
        suspects_ = suspects_ > count ? suspects_ - count : 0;
        pauseMilliseconds_ = FirstPauseMilliseconds;
        ReportDropped();
    } else if (RefusesContent(status)) {
        if (count == 1) {
            Log::Warning("Analytics: the event '" + queue_.front().event["name"].get<std::string>() +
                         "' is set aside: " + reason);
            take(1);
            suspects_ = 0;
        } else {
            suspects_ = count;
        }
    } else {
        Log::Warning(reason + "; " + std::to_string(queue_.size()) + " events kept for the next send");
        // Paused first: a flush that the failure ends may begin again at once.
        RetryLater().Forget();
        Settle(failure);
        co_return;
    }
    Send();
}

Task<> AnalyticsService::RetryLater() {
    pausing_ = true;
    const std::uint64_t pause = ++pause_;
    const int milliseconds = pauseMilliseconds_;
    pauseMilliseconds_ = std::min(pauseMilliseconds_ * 2, LongestPauseMilliseconds);
    co_await Async::Delay(milliseconds);
    if (pause != pause_) co_return;
    pausing_ = false;
    if (OnlineServices::State() == ServicesInitializationState::Uninitialized) {
        std::string failure;
        try {
            Task<> init = services_.Initialize();
            co_await init;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // A failed initialisation has begun the next pause by now.
        if (!failure.empty())
            Log::Warning(failure + "; " + std::to_string(queue_.size()) + " events wait for the next try");
        co_return;
    }
    SendQueued();
}

void AnalyticsService::ReportDropped() {
    if (dropped_ == 0) return;
    Log::Warning("Analytics: " + std::to_string(std::exchange(dropped_, 0)) +
                 " events were dropped: the queue holds at most " + std::to_string(MaxQueuedEvents) + " events and " +
                 std::to_string(MaxQueuedBytes >> 20) + " MiB");
}

void AnalyticsService::Settle(std::exception_ptr failure) {
    auto waiters = std::exchange(flushes_, {});
    for (TaskCompletionSource<>& waiter : waiters) failure ? waiter.SetException(failure) : waiter.SetResult();
}

Task<> AnalyticsService::Flush() {
    if (queue_.empty() && !sending_) co_return;
    if (OnlineServices::State() != ServicesInitializationState::Initialized)
        throw OnlineError("Analytics: the online services are not initialised; " + std::to_string(queue_.size()) +
                          " events wait");
    TaskCompletionSource<> waiter;
    flushes_.push_back(waiter);
    EndPause();
    Send();
    co_await waiter.GetTask();
}

}  // namespace Ostrel
