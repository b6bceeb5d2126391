#pragma once

#include <string>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

// A player's login, as the platform answers it.
struct TapAccessToken {
    std::string value;
    std::string openId;
};

struct TapProfile {
    std::string nickname;
    std::string openId;
    std::string avatar;
    std::string unionId;
    std::string email;
    bool emailVerified = false;
};

// The game platform's login kit. Its calls fail with a TapError or an OnlineError.
class TapLogin {
public:
    // Needs the SDK started with the same client id.
    static void Init(const std::string& clientId);
    // Completes when a player's login is stored on this device; fails otherwise.
    static Task<TapAccessToken> GetAccessToken();
    // The player logs in; stores the login on the device.
    static Task<TapAccessToken> Login();
    // The logged-in player's profile.
    static Task<TapProfile> FetchProfile();
};

}  // namespace Ostrel
