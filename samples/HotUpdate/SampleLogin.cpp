#include "samples/HotUpdate/SampleLogin.h"

#include <exception>

#include "ostrel/game/Login1.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/engine/Log.h"

namespace HotUpdate {
namespace {

// The player's name and id are read only after the login has answered true.
Ostrel::Task<> Login() {
    ForAOT::Login1& login = ForAOT::Login1::Instance();
    const bool loggedIn = co_await login.PlayerLogin();
    Ostrel::Log::Info(loggedIn ? "play logic: logged in as " + login.GetPlayerName() + " (" + login.GetPlayerID() + ")"
                               : std::string("play logic: the login answered false"));
}

}  // namespace

Ostrel::Task<> StartLogin() {
    // A deployment without a game-platform client id has nothing to log in to.
    if (Ostrel::BackendSettings::gamePlatformClientId.Value().empty()) {
        Ostrel::Log::Info("play logic: no game-platform client id in the settings, so no login");
        return Ostrel::CompletedTask();
    }
    return Login();
}

}  // namespace HotUpdate
