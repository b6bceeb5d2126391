#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "ostrel/foundation/Singleton.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/gamesdk/TapCloud.h"

namespace ForAOT {

// The game's login: the game platform's login and anti-addiction check, the preload of one
// content label, the online services' anonymous sign-in, and the player's identity.
class Login1 : public Game::Singleton<Login1> {
public:
    Login1();

    // The game's client id on the platform (deployment setting).
    const std::string clientID;

private:
    // The game's client token (deployment setting, a secret).
    const std::string token;

public:
    // The platform's cloud user, once the platform part of the login has finished.
    std::optional<Ostrel::TapCloudUser> tDSUser;

private:
    std::optional<std::string> playerID;
    std::optional<std::string> playerName;
    // The anti-addiction kit may report from any thread.
    std::atomic<bool> isAntiAddictionPass{false};

public:
    // True once logged in, passed, preloaded and signed in (or with a failed anonymous sign-in
    // that was only logged); false when the login itself or the online services failed. Other
    // failures fail the task.
    Ostrel::Task<bool> PlayerLogin();
    std::string GetPlayerID();
    std::string GetPlayerName();
    std::string GetNameBySystemInfo();
    Ostrel::Task<> CheckToUpdatePlayerName(std::string playerName);

private:
    Ostrel::Task<> TapTapAntiAddiction();
    void OnReceiveAddictionResponse(int code, std::string errorMsg);
};

}  // namespace ForAOT
