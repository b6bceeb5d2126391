#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <vector>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

class OnlineServices;

// A fetched remote configuration: typed reads with a default for missing or mistyped keys.
// GetInt takes only an integer written as one that a long long holds: 1.0, "1" and
// 18446744073709551615 read as the default, like a missing key.
class RuntimeConfig {
public:
    RuntimeConfig() = default;
    explicit RuntimeConfig(nlohmann::json values) : values_(std::move(values)) {}

    bool HasKey(const std::string& key) const { return values_.contains(key); }
    std::vector<std::string> Keys() const;
    long long GetInt(const std::string& key, long long fallback = 0) const;
    double GetFloat(const std::string& key, double fallback = 0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    const nlohmann::json& Values() const { return values_; }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

// Attributes sent with a fetch: an empty record sends none; any other record must convert to
// a JSON object.
template <class Record>
nlohmann::json AttributesOf(const Record& record) {
    if constexpr (std::is_empty_v<Record>) {
        return nlohmann::json::object();
    } else {
        return nlohmann::json(record);
    }
}

class RemoteConfigService {
public:
    explicit RemoteConfigService(OnlineServices& services) : services_(services) {}

    template <class User, class App>
    Task<RuntimeConfig> FetchConfigsAsync(const User& user, const App& app) {
        return Fetch(AttributesOf(user), AttributesOf(app));
    }
    Task<RuntimeConfig> Fetch(nlohmann::json userAttributes, nlohmann::json appAttributes);

    // The last fetched configuration.
    const RuntimeConfig& AppConfig() const { return last_; }

private:
    OnlineServices& services_;
    RuntimeConfig last_;
};

}  // namespace Ostrel
