#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/backend/BackendClient.h"

namespace Ostrel {

class Player;
class AuthenticationService;
class RemoteConfigService;
class AnalyticsService;
class LeaderboardsService;

enum class ServicesInitializationState {
    Uninitialized,
    Initializing,
    Initialized,
};

std::string_view ToString(ServicesInitializationState state) noexcept;

// Options of the services' initialisation; the defaults are all there is.
struct InitializationOptions {};

// The engine maker's online services of one player: their initialisation and the services
// themselves. They speak to the backend of BackendEndpoint with its credentials; every call
// fails with an OnlineError.
class OnlineServices {
public:
    explicit OnlineServices(Player& player);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    static OnlineServices& Current();

    // Completes once the services are initialised; a call while one runs joins it, a call
    // after success completes at once, a failure leaves them uninitialised (the analytics try
    // again while events wait).
    static Task<> InitializeAsync(InitializationOptions options = {});
    static ServicesInitializationState State();

    // These three need initialised services: OnlineError otherwise.
    static AuthenticationService& Authentication();
    static RemoteConfigService& RemoteConfig();
    static LeaderboardsService& Leaderboards();
    // Usable at any time: events recorded before the initialisation wait for it.
    static AnalyticsService& Analytics();

    // InitializeAsync of these services.
    Task<> Initialize();
    // The last initialisation failed.
    bool InitializationFailed() const { return initializationFailed_; }

    // One call of a service to the backend; a body that cannot be written (text that is not
    // UTF-8) fails as an OnlineError too.
    Task<nlohmann::json> Call(std::string what, std::string operation, nlohmann::json body) const;
    AuthenticationService& Auth() { return *auth_; }

private:
    void Require(const char* service) const;

    ServicesInitializationState state_ = ServicesInitializationState::Uninitialized;
    bool initializationFailed_ = false;
    std::vector<TaskCompletionSource<>> joined_;
    std::unique_ptr<AuthenticationService> auth_;
    std::unique_ptr<RemoteConfigService> remoteConfig_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<LeaderboardsService> leaderboards_;
};

}  // namespace Ostrel
