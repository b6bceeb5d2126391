/*
 * Fetches a configuration from the backend, keeps the latest one and reads typed values out of it.
 * A fetch carries only the two attribute objects and no session, so it needs no signed-in player.
 */
#include "ostrel/platform/services/RemoteConfigService.h"

#include "ostrel/platform/engine/JsonInteger.h"
#include "ostrel/platform/services/OnlineServices.h"

namespace Ostrel {

std::vector<std::string> RuntimeConfig::Keys() const {
    std::vector<std::string> keys;
    // nlohmann::json keeps its objects sorted, so the keys come in alphabetical order, not in the
    // order the backend wrote them.
    for (const auto& [key, value] : values_.items()) keys.push_back(key);
    return keys;
}

long long RuntimeConfig::GetInt(const std::string& key, long long fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    return IntegerOf<long long>(*found).value_or(fallback);
}

double RuntimeConfig::GetFloat(const std::string& key, double fallback) const {
    const auto found = values_.find(key);
    // Any JSON number will do, so 3 reads as 3.0 here, whereas GetInt gives its fallback for 3.0.
    return found != values_.end() && found->is_number() ? found->get<double>() : fallback;
}

bool RuntimeConfig::GetBool(const std::string& key, bool fallback) const {
    const auto found = values_.find(key);
    // There is no conversion: 1 and "true" both give the fallback.
    return found != values_.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

std::string RuntimeConfig::GetString(const std::string& key, const std::string& fallback) const {
    const auto found = values_.find(key);
    return found != values_.end() && found->is_string() ? found->get<std::string>() : fallback;
}

Task<RuntimeConfig> RemoteConfigService::Fetch(nlohmann::json userAttributes, nlohmann::json appAttributes) {
    const std::string what = "Remote configuration fetch";
    if (!userAttributes.is_object() || !appAttributes.is_object())
        throw OnlineError(what + " failed: the attributes must be records of names and values");
    nlohmann::json body;
    body["userAttributes"] = std::move(userAttributes);
    body["appAttributes"] = std::move(appAttributes);
    const nlohmann::json answer = co_await services_.Call(what, "services/remote-config", std::move(body));
    if (!answer.contains("config") || !answer["config"].is_object())
        throw OnlineError(what + " failed: the backend's answer has no configuration");
    // Replaced only after the checks, so a failed fetch leaves the previous configuration
    // readable. The caller gets a copy that later fetches do not change.
    last_ = RuntimeConfig(answer["config"]);
    co_return last_;
}

}  // namespace Ostrel
