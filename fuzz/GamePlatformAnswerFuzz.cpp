// The backend's answers as the game platform's clients read them (login, stored login,
// profile, anti-addiction check, cloud user, cloud save). The local backend is scripted to
// answer one operation with the input: the first byte picks the operation and whether the
// answer is a body sent with 200 or a refusal carrying the input as its reason.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzBackend.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/gamesdk/AntiAddiction.h"
#include "ostrel/platform/gamesdk/TapCloud.h"
#include "ostrel/platform/gamesdk/TapLogin.h"
#include "ostrel/platform/gamesdk/TapSdk.h"

using namespace Ostrel;

namespace {

BackendServer& Backend() {
    static const std::unique_ptr<BackendServer> backend = [] {
        BackendOptions options;
        options.dataFolder = Fuzz::ScratchFolder() / "game-platform-backend";
        options.clientId = Fuzz::BackendClientId;
        options.clientToken = Fuzz::BackendToken;
        return std::make_unique<BackendServer>(std::move(options));
    }();
    return *backend;
}

const char* const Operations[] = {
    "tap/token", "tap/login", "tap/profile", "tap/anti-addiction/check", "tap/cloud-user", "tap/cloud-save",
};
constexpr std::size_t OperationCount = sizeof Operations / sizeof *Operations;

// Runs frames until done answers true; a call that never ends is a hang the player meets too.
template <class Done>
void RunUntil(Fuzz::FuzzPlayer& player, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) std::abort();
        player.Get().Tick();
    }
}

// The call's outcome: a result, or an OnlineError (TapError included) that never shows the token.
template <class T>
void Check(Fuzz::FuzzPlayer& player, Task<T> task) {
    RunUntil(player, [&] { return task.IsCompleted(); });
    try {
        (void)task.Result();
    } catch (const OnlineError& e) {
        if (std::string_view(e.what()).find(Fuzz::BackendToken) != std::string_view::npos) std::abort();
    }
}

void Run(const std::uint8_t* data, std::size_t size) {
    const std::size_t pick = data[0] % OperationCount;
    const bool refusal = (data[0] / OperationCount) % 2 == 1;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const nlohmann::json rule =
        refusal ? nlohmann::json{{"status", 400 + data[0] % 200}, {"error", answer}} : nlohmann::json{{"body", answer}};
    Backend().Behaviour().Set({{"operations", {{Operations[pick], rule}}}});

    PlayerOptions options;
    options.waitForTransfers = true;
    Fuzz::FuzzPlayer player(options);
    BackendEndpoint::Current().Configure(Backend().Address(), {Fuzz::BackendClientId, Fuzz::BackendToken}, 5.0);
    TapConfig config;
    config.clientId = Fuzz::BackendClientId;
    config.clientToken = Fuzz::BackendToken;
    TapSdk::Init(config);
    TapLogin::Init(Fuzz::BackendClientId);
    switch (pick) {
        case 0: Check(player, TapLogin::GetAccessToken()); return;
        case 1: Check(player, TapLogin::Login()); return;
        case 3: {
            // The results reach the callback, each after its delay; the first one is awaited.
            int results = 0;
            AntiAddiction::Init({Fuzz::BackendClientId, false, true}, [&](int, std::string message) {
                if (message.find(Fuzz::BackendToken) != std::string::npos) std::abort();
                ++results;
            });
            AntiAddiction::StartUp("fuzz-user");
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (results == 0 && std::chrono::steady_clock::now() < until) player.Get().Tick();
            return;
        }
        default: break;
    }
    // The other operations need a player logged in.
    Task<TapAccessToken> login = TapLogin::Login();
    RunUntil(player, [&] { return login.IsCompleted(); });
    login.Result();
    switch (pick) {
        case 2: Check(player, TapLogin::FetchProfile()); break;
        case 4: Check(player, TapCloud::GetCurrentUser()); break;
        default:
            Check(player, TapCloud::Save({"save", "a summary", std::chrono::system_clock::now(), "/saves/pd.gd"}));
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Run(data, size);
    return 0;
}
