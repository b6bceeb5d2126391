// The backend's answers as the online services' clients read them. The local backend is
// scripted to answer one operation with the input: the first byte picks the operation and
// whether the answer is a body sent with 200 or a refusal carrying the input as its reason.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/LeaderboardsService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "ostrel/platform/services/RemoteConfigService.h"

using namespace Ostrel;

namespace {

constexpr const char* ClientId = "fuzzclient0123456789";
constexpr const char* Token = "FuzzTok3nFuzzTok3nFuzzTok3nFuzzTok3n";

BackendServer& Backend() {
    static const std::unique_ptr<BackendServer> backend = [] {
        BackendOptions options;
        options.dataFolder = (Fuzz::ScratchFolder() / "backend").string();
        options.clientId = ClientId;
        options.clientToken = Token;
        return std::make_unique<BackendServer>(std::move(options));
    }();
    return *backend;
}

const char* const Operations[] = {
    "services/init",
    "services/auth/sign-in",
    "services/auth/name",
    "services/remote-config",
    "services/leaderboards/scores",
    "services/leaderboards/player-score",
    "services/leaderboards/player-range",
    "services/analytics/consents",
};
constexpr std::size_t OperationCount = sizeof Operations / sizeof *Operations;

// Runs frames until the task is done; a call that never ends is a hang the player meets too.
template <class T>
void Finish(Fuzz::FuzzPlayer& player, Task<T>& task) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.IsCompleted()) {
        if (std::chrono::steady_clock::now() > until) std::abort();
        player.Get().Tick();
    }
}

// The call's outcome: a result, or an OnlineError that says what failed and never shows the token.
template <class T>
void Check(Fuzz::FuzzPlayer& player, Task<T> task) {
    Finish(player, task);
    try {
        (void)task.Result();
    } catch (const OnlineError& e) {
        if (std::string_view(e.what()).find(Token) != std::string_view::npos) std::abort();
    }
}

}  // namespace

namespace {

void Run(const std::uint8_t* data, std::size_t size) {
    const std::size_t pick = data[0] % OperationCount;
    const bool refusal = (data[0] / OperationCount) % 2 == 1;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    nlohmann::json rule =
        refusal ? nlohmann::json{{"status", 400 + data[0] % 200}, {"error", answer}} : nlohmann::json{{"body", answer}};
    Backend().Behaviour().Set({{"operations", {{Operations[pick], rule}}}});

    PlayerOptions options;
    options.waitForTransfers = true;
    Fuzz::FuzzPlayer player(options);
    BackendEndpoint::Current().Configure(Backend().Address(), {ClientId, Token}, 5.0);
    if (pick == 0) {
        Check(player, OnlineServices::InitializeAsync());
        return;
    }
    // Every other operation needs the initialisation, and the name a signed-in player.
    Task<> initialized = OnlineServices::InitializeAsync();
    Finish(player, initialized);
    if (pick == 2) {
        Task<> signedIn = OnlineServices::Authentication().SignInAnonymouslyAsync();
        Finish(player, signedIn);
        Check(player, OnlineServices::Authentication().GetPlayerNameAsync());
        return;
    }
    switch (pick) {
        case 1: Check(player, OnlineServices::Authentication().SignInAnonymouslyAsync()); break;
        case 3:
            Check(player, OnlineServices::RemoteConfig().Fetch(nlohmann::json::object(), nlohmann::json::object()));
            break;
        case 4: Check(player, OnlineServices::Leaderboards().GetScoresAsync("fuzz")); break;
        case 5: Check(player, OnlineServices::Leaderboards().GetPlayerScoreAsync("fuzz")); break;
        case 6: Check(player, OnlineServices::Leaderboards().GetPlayerRangeAsync("fuzz")); break;
        default: Check(player, OnlineServices::Analytics().CheckForRequiredConsents()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    try {
        Run(data, size);
    } catch (const OnlineError& e) {
        // Only a service asked before the initialisation or the sign-in got through throws here.
        if (std::string_view(e.what()).find(Token) != std::string_view::npos) std::abort();
    }
    return 0;
}
