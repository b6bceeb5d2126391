#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/gamesdk/TapConfig.h"

namespace Ostrel {

class Player;

// A use of the game platform's SDK that cannot go on (not started, a bad configuration, no
// login). Its message never carries the client token.
class TapError : public OnlineError {
public:
    using OnlineError::OnlineError;
};

// The game platform's SDK: its start-up, and the state its kits share, per player.
class TapSdk {
public:
    explicit TapSdk(Player&) {}
    static TapSdk& Current();

    // Checks and keeps the configuration; TapError when it is unusable (the client id or token
    // not in their forms, a server address that is not http or https).
    static void Init(const TapConfig& config);
    static bool IsInitialized() { return Current().config_.has_value(); }

    // For the kits: the configuration (TapError before Init), the backend address and one call.
    const TapConfig& Config() const;
    Task<nlohmann::json> Call(std::string what, std::string operation, nlohmann::json body) const;

    // The login kit's state.
    std::string loginClientId;
    std::string accessToken;

    // The anti-addiction kit's state.
    std::function<void(int, std::string)> antiAddictionCallback;
    std::string antiAddictionGameId;
    std::string antiAddictionUser;
    std::set<std::string> passedUsers;

private:
    std::optional<TapConfig> config_;
};

}  // namespace Ostrel
