#include "game/GameSettings.h"

#include "platform/engine/SettingRules.h"

using namespace Ostrel;

const Setting<std::string> GameSettings::gamePlatformClientId{"gamePlatformClientId", "ostrel-sample-client",
                                                              SettingRules::Token(false)};
const Setting<std::string> GameSettings::clientToken{"clientToken", "", SettingRules::Token(true),
                                                     SettingSecrecy::Secret};
const Setting<std::string> GameSettings::backendServer{"backendServer", "https://backend.example.invalid",
                                                       SettingRules::ServerUrl()};
// Large sites whose answers carry a trustworthy Date header.
const Setting<std::vector<std::string>> GameSettings::networkTimeSources{
    "networkTimeSources",
    {"https://www.baidu.com", "https://www.qq.com", "https://www.taobao.com", "https://www.jd.com",
     "https://www.microsoft.com", "https://www.apple.com", "https://www.google.com", "https://www.cloudflare.com",
     "https://www.wikipedia.org"},
    SettingRules::ServerUrl()};
