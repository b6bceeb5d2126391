#include "ostrel/platform/gamesdk/TapSdk.h"

#include <algorithm>

#include "ostrel/platform/engine/Player.h"

namespace Ostrel {
namespace {

bool IsClientId(const std::string& s) {
    return s.size() == 18 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

bool IsClientToken(const std::string& s) {
    return s.size() == 40 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

}  // namespace

TapSdk& TapSdk::Current() { return Player::Current().Service<TapSdk>(); }

void TapSdk::Init(const TapConfig& config) {
    if (!IsClientId(config.clientId))
        throw TapError("TapTap start-up: the client id must be 18 lower-case letters and digits");
    if (!IsClientToken(config.clientToken))
        throw TapError("TapTap start-up: the client token must be 40 letters and digits");
    if (!config.serverUrl.empty() && !config.serverUrl.starts_with("https://") &&
        !config.serverUrl.starts_with("http://"))
        throw TapError("TapTap start-up: the server address must be an http or https address");
    Current().config_ = config;
}

const TapConfig& TapSdk::Config() const {
    if (!config_) throw TapError("TapTap: the SDK has not been started");
    return *config_;
}

Task<nlohmann::json> TapSdk::Call(std::string what, std::string operation, nlohmann::json body) const {
    const TapConfig& started = Config();
    try {
        Task<nlohmann::json> call =
            CallBackend(what, BackendEndpoint::Current().Resolve(started.serverUrl), std::move(operation),
                        std::move(body), BackendCredentials{started.clientId, started.clientToken});
        nlohmann::json answer = co_await call;
        co_return answer;
    } catch (const nlohmann::json::exception& e) {
        // Text that is not UTF-8 cannot be written as JSON.
        throw OnlineError(what + " failed: the call cannot be written as JSON (" + e.what() + ")");
    }
}

}  // namespace Ostrel
