#pragma once

#include <string>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

class OnlineServices;

struct SignInOptions {};

// The online services' authentication: one anonymous player per device.
class AuthenticationService {
public:
    explicit AuthenticationService(OnlineServices& services) : services_(services) {}

    bool IsSignedIn() const { return !session_.empty(); }
    // Empty until signed in.
    const std::string& PlayerId() const { return playerId_; }

    Task<> SignInAnonymouslyAsync(SignInOptions options = {});
    void SignOut();

    // Need a signed-in player.
    Task<std::string> GetPlayerNameAsync();
    // Answers the name the service holds now.
    Task<std::string> UpdatePlayerNameAsync(std::string name);

    // The signed-in player's session for the other services; OnlineError when none.
    const std::string& Session(const char* service) const;

private:
    OnlineServices& services_;
    std::string playerId_;
    std::string session_;
};

}  // namespace Ostrel
