#include "ostrel/platform/gamesdk/AntiAddiction.h"

#include <optional>
#include <utility>
#include <vector>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/JsonInteger.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/gamesdk/TapSdk.h"

namespace Ostrel {
namespace {

struct Result {
    int code;
    std::string message;
    int delayMilliseconds;
};

void Report(const std::string& userId, int code, std::string message) {
    TapSdk& sdk = TapSdk::Current();
    if (code == AntiAddiction::LoginSuccess) sdk.passedUsers.insert(userId);
    if (const AntiAddiction::Callback callback = sdk.antiAddictionCallback) callback(code, std::move(message));
}

std::vector<Result> ReadResults(const nlohmann::json& answer) {
    if (!answer.contains("results") || !answer["results"].is_array())
        throw OnlineError("TapTap anti-addiction check failed: the backend's answer has no results");
    std::vector<Result> results;
    for (const nlohmann::json& r : answer["results"]) {
        const std::optional<int> code = r.is_object() && r.contains("code") ? IntegerOf<int>(r["code"]) : std::nullopt;
        if (!code) throw OnlineError("TapTap anti-addiction check failed: a result of the backend has no code");
        const std::string message =
            r.contains("message") && r["message"].is_string() ? r["message"].get<std::string>() : "";
        const int delay = r.contains("delayMs") ? IntegerOf<int>(r["delayMs"]).value_or(0) : 0;
        results.push_back(Result{*code, message, delay});
    }
    return results;
}

// Each result follows the one before it after its delay (scaled engine time).
Task<> RunCheck(std::string userId) {
    std::vector<Result> results;
    try {
        nlohmann::json body;
        body["gameId"] = TapSdk::Current().antiAddictionGameId;
        body["userId"] = userId;
        const nlohmann::json answer =
            co_await TapSdk::Current().Call("TapTap anti-addiction check", "tap/anti-addiction/check", std::move(body));
        results = ReadResults(answer);
    } catch (const std::exception& e) {
        results = {Result{AntiAddiction::RealNameStopped, e.what(), 0}};
    }
    for (const Result& result : results) {
        if (result.delayMilliseconds > 0) co_await Async::Delay(result.delayMilliseconds);
        Report(userId, result.code, result.message);
    }
}

Task<> NotifyEnter(std::string userId) {
    try {
        nlohmann::json body;
        body["userId"] = userId;
        co_await TapSdk::Current().Call("TapTap enter-game notification", "tap/anti-addiction/enter", std::move(body));
    } catch (const std::exception& e) {
        Log::Warning(e.what());
    }
}

}  // namespace

void AntiAddiction::Init(const AntiAddictionConfig& config, Callback callback) {
    TapSdk& sdk = TapSdk::Current();
    if (config.gameId != sdk.Config().clientId)
        throw TapError("TapTap anti-addiction: the game id is not the client id the SDK was started with");
    sdk.antiAddictionGameId = config.gameId;
    sdk.antiAddictionCallback = std::move(callback);
}

void AntiAddiction::StartUp(const std::string& userId) {
    TapSdk& sdk = TapSdk::Current();
    if (sdk.antiAddictionGameId.empty()) throw TapError("TapTap anti-addiction: the kit has not been started");
    if (userId.empty()) throw TapError("TapTap anti-addiction: the check names no user");
    sdk.antiAddictionUser = userId;
    if (sdk.passedUsers.contains(userId)) {
        Report(userId, LoginSuccess, "");
        return;
    }
    RunCheck(userId).Forget();
}

void AntiAddiction::EnterGame() {
    TapSdk& sdk = TapSdk::Current();
    if (sdk.antiAddictionUser.empty()) throw TapError("TapTap anti-addiction: no check was begun");
    NotifyEnter(sdk.antiAddictionUser).Forget();
}

}  // namespace Ostrel
