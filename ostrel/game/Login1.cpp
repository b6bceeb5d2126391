#include "ostrel/game/Login1.h"

#include <exception>
#include <vector>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/gamesdk/AntiAddiction.h"
#include "ostrel/platform/gamesdk/TapLogin.h"
#include "ostrel/platform/gamesdk/TapSdk.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/OnlineServices.h"

namespace ForAOT {
namespace {

using Ostrel::Log;

constexpr const char* PreloadLabel = "label";

std::string Message(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

Login1::Login1()
    : clientID(Ostrel::BackendSettings::gamePlatformClientId.Value()),
      token(Ostrel::BackendSettings::clientToken.Value()) {}

Ostrel::Task<bool> Login1::PlayerLogin() {
    bool stored = false;
    try {
        Ostrel::TapConfig config;
        config.clientId = clientID;
        config.clientToken = token;
        config.serverUrl = Ostrel::BackendSettings::backendServer.Value();
        config.region = Ostrel::TapRegion::MainlandChina;
        config.analyticsEnabled = true;
        config.analyticsChannel = "taptap";
        config.gameVersion = Ostrel::Application::Version();
        config.advertiserIdCollection = true;
        Ostrel::TapSdk::Init(config);
        Ostrel::TapLogin::Init(clientID);
        co_await Ostrel::TapLogin::GetAccessToken();
        Log::Info("已登录");
        stored = true;
    } catch (...) {
        // Whatever went wrong, the player logs in by hand.
    }

    if (!stored) {
        Log::Info("当前未登录");
        std::exception_ptr failure;
        try {
            co_await Ostrel::TapLogin::Login();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Log::Error("TapTap:" + Message(failure));
            co_return false;
        }
    }

    std::exception_ptr tokenFailure;
    try {
        co_await Ostrel::TapLogin::GetAccessToken();
    } catch (...) {
        tokenFailure = std::current_exception();
    }
    if (tokenFailure) {
        Log::Error(Message(tokenFailure));
        Log::Error("login failed");
        co_return false;
    }

    const Ostrel::TapProfile profile = co_await Ostrel::TapLogin::FetchProfile();
    playerName = profile.nickname;
    playerID = profile.openId;

    co_await TapTapAntiAddiction();
    Ostrel::AntiAddiction::EnterGame();
    tDSUser = co_await Ostrel::TapCloud::GetCurrentUser();

    std::exception_ptr servicesFailure;
    bool signedIn = false;
    try {
        co_await Ostrel::OnlineServices::InitializeAsync();
        signedIn = Ostrel::OnlineServices::Authentication().IsSignedIn();
    } catch (...) {
        servicesFailure = std::current_exception();
    }
    if (servicesFailure) {
        Log::Error(Message(servicesFailure));
        co_return false;
    }
    if (!signedIn) {
        std::exception_ptr signInFailure;
        try {
            co_await Ostrel::OnlineServices::Authentication().SignInAnonymouslyAsync();
        } catch (...) {
            signInFailure = std::current_exception();
        }
        if (signInFailure) Log::Error("ostrel:" + Message(signInFailure));
    }
    co_return true;
}

Ostrel::Task<> Login1::TapTapAntiAddiction() {
    Ostrel::AntiAddictionConfig config;
    config.gameId = clientID;
    config.showSwitchAccount = false;
    Ostrel::AntiAddiction::Init(config,
                                [this](int code, std::string message) { OnReceiveAddictionResponse(code, message); });
    Ostrel::AntiAddiction::StartUp(playerID.value_or(""));

    while (!isAntiAddictionPass.load()) {
        co_await Ostrel::Async::DelayFrame(1);
        co_await Ostrel::CompletedTask();
        co_await Ostrel::Async::Delay(100);
    }

    // Kept loaded for the rest of the run: the handle is never released.
    const Ostrel::ContentHandle preload = Ostrel::Catalog::Current().LoadAssets<Ostrel::SceneObject>(PreloadLabel);
    co_await preload;
    if (preload.Status() != Ostrel::OperationStatus::Succeeded) throw Ostrel::EngineError(preload.Error());
}

void Login1::OnReceiveAddictionResponse(int code, std::string errorMsg) {
    if (code == Ostrel::AntiAddiction::LoginSuccess) isAntiAddictionPass.store(true);
    const std::string filled = std::to_string(code);
    Log::Info("防沉迷认证code:" + filled + "_msg:" + errorMsg);
    Log::Info("code: " + filled + " error Message: " + errorMsg);
}

std::string Login1::GetPlayerID() {
    if (playerID && !playerID->empty()) return *playerID;
    return Ostrel::Application::DeviceUniqueIdentifier();
}

std::string Login1::GetPlayerName() {
    if (playerName && !playerName->empty()) return *playerName;
    return "playerUnknown";
}

std::string Login1::GetNameBySystemInfo() {
    const std::string& id = Ostrel::Application::DeviceUniqueIdentifier();
    // Characters, not bytes: where each UTF-8 sequence begins.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < id.size(); ++i) {
        if ((static_cast<unsigned char>(id[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    const std::size_t n = starts.size();
    if (n < 8) return "player" + id;
    const std::size_t from = starts[n - 7];
    const std::size_t to = starts[n - 1];
    return "player" + id.substr(from, to - from);
}

Ostrel::Task<> Login1::CheckToUpdatePlayerName(std::string wanted) {
    Ostrel::AuthenticationService& auth = Ostrel::OnlineServices::Authentication();
    if (!auth.IsSignedIn()) Log::Info("R");
    const std::string fetched = co_await Ostrel::OnlineServices::Authentication().GetPlayerNameAsync();
    Log::Info("fetchName:" + fetched);
    if (wanted.empty() || wanted == fetched) {
        playerName = fetched;
        co_return;
    }
    std::exception_ptr failure;
    try {
        const std::string held = co_await Ostrel::OnlineServices::Authentication().UpdatePlayerNameAsync(wanted);
        Log::Info("Update name:" + held);
        playerName = held;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Log::Error(Message(failure));
}

}  // namespace ForAOT
