#include "game/GameSettings.h"

#include "platform/engine/SettingRules.h"

using namespace Ostrel;

// Large sites whose answers carry a trustworthy Date header.
const Setting<std::vector<std::string>> GameSettings::networkTimeSources{
    "networkTimeSources",
    {"https://www.baidu.com", "https://www.qq.com", "https://www.taobao.com", "https://www.jd.com",
     "https://www.microsoft.com", "https://www.apple.com", "https://www.google.com", "https://www.cloudflare.com",
     "https://www.wikipedia.org"},
    SettingRules::ServerUrl()};
