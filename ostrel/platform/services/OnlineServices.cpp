/*
 * Owns one player's services, runs their initialisation and carries their calls to the backend.
 * The static accessors find the current player's instance, and all but the analytics one refuse to
 * hand out a service until the initialisation has succeeded. Overlapping initialisations share a
 * single backend call through state_ and joined_.
 */
#include "ostrel/platform/services/OnlineServices.h"

#include <utility>

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/LeaderboardsService.h"
#include "ostrel/platform/services/RemoteConfigService.h"

namespace Ostrel {

std::string_view ToString(ServicesInitializationState state) noexcept {
    switch (state) {
        case ServicesInitializationState::Uninitialized: return "Uninitialized";
        case ServicesInitializationState::Initializing: return "Initializing";
        case ServicesInitializationState::Initialized: return "Initialized";
    }
    // Reached only by a value cast from outside the enumeration.
    return "Unknown";
}

// The services receive a reference to an object still under construction; their constructors may
// store it but must not call through it yet.
OnlineServices::OnlineServices(Player&)
    : auth_(std::make_unique<AuthenticationService>(*this)),
      remoteConfig_(std::make_unique<RemoteConfigService>(*this)),
      analytics_(std::make_unique<AnalyticsService>(*this)),
      leaderboards_(std::make_unique<LeaderboardsService>(*this)) {}

OnlineServices::~OnlineServices() {
    // Callers that joined a running initialisation wait on these sources, which nothing would
    // complete once this object is gone.
    for (TaskCompletionSource<>& waiter : joined_) waiter.Abandon();
}

OnlineServices& OnlineServices::Current() { return Player::Current().Service<OnlineServices>(); }

Task<> OnlineServices::InitializeAsync(InitializationOptions) { return Current().Initialize(); }

Task<> OnlineServices::Initialize() {
    if (state_ == ServicesInitializationState::Initialized) co_return;
    if (state_ == ServicesInitializationState::Initializing) {
        TaskCompletionSource<> waiter;
        // The list holds a copy of the source, and completing that copy ends the wait on the task
        // below.
        joined_.push_back(waiter);
        co_await waiter.GetTask();
        co_return;
    }
    // Set before the first suspension, so that a second caller arriving during the backend call
    // joins it instead of starting another.
    state_ = ServicesInitializationState::Initializing;
    std::exception_ptr failure;
    try {
        co_await Call("Online services initialisation", "services/init", nlohmann::json::object());
        state_ = ServicesInitializationState::Initialized;
    } catch (...) {
        state_ = ServicesInitializationState::Uninitialized;
        // The error is held back rather than rethrown here, because the joined callers and the
        // analytics must still be told.
        failure = std::current_exception();
    }
    initializationFailed_ = failure != nullptr;
    // The list is emptied before anyone is told: a caller that responds by initialising again
    // would otherwise add to the vector being walked.
    auto waiters = std::exchange(joined_, {});
    for (TaskCompletionSource<>& waiter : waiters) failure ? waiter.SetException(failure) : waiter.SetResult();
    // Waiting events go out now, or wait for the analytics' next try.
    analytics_->SendQueued();
    if (failure) std::rethrow_exception(failure);
}

ServicesInitializationState OnlineServices::State() { return Current().state_; }

void OnlineServices::Require(const char* service) const {
    if (state_ != ServicesInitializationState::Initialized)
        throw OnlineError(std::string(service) + ": the online services are not initialised");
}

AuthenticationService& OnlineServices::Authentication() {
    OnlineServices& services = Current();
    services.Require("Authentication");
    return *services.auth_;
}

RemoteConfigService& OnlineServices::RemoteConfig() {
    OnlineServices& services = Current();
    services.Require("Remote configuration");
    return *services.remoteConfig_;
}

LeaderboardsService& OnlineServices::Leaderboards() {
    OnlineServices& services = Current();
    services.Require("Leaderboards");
    return *services.leaderboards_;
}

AnalyticsService& OnlineServices::Analytics() { return *Current().analytics_; }

// Makes no check of state_, since the initialisation itself goes through here. The parameter what
// is not moved into the call because the handler still needs it for its message.
Task<nlohmann::json> OnlineServices::Call(std::string what, std::string operation, nlohmann::json body) const {
    try {
        const BackendEndpoint& endpoint = BackendEndpoint::Current();
        Task<nlohmann::json> call =
            CallBackend(what, endpoint.Address(), std::move(operation), std::move(body), endpoint.Credentials());
        nlohmann::json answer = co_await call;
        co_return answer;
    } catch (const nlohmann::json::exception& e) {
        // Text that is not UTF-8 cannot be written as JSON.
        throw OnlineError(what + " failed: the call cannot be written as JSON (" + e.what() + ")");
    }
}

}  // namespace Ostrel
