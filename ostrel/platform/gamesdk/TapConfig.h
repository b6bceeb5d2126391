#pragma once

#include <map>
#include <string>

namespace Ostrel {

enum class TapRegion {
    MainlandChina = 0,
    Global = 1,
};

// The game platform's start-up configuration.
struct TapConfig {
    // 18 lower-case letters and digits.
    std::string clientId;
    // 40 letters and digits; a secret: never logged, never stored.
    std::string clientToken;
    // The backend; empty means the embedded backend of the player.
    std::string serverUrl;
    TapRegion region = TapRegion::MainlandChina;
    bool analyticsEnabled = true;
    std::string analyticsChannel;
    std::string gameVersion;
    bool advertiserIdCollection = false;
    std::map<std::string, std::string> extraAnalyticsProperties;
};

}  // namespace Ostrel
