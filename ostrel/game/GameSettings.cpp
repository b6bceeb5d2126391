#include "ostrel/game/GameSettings.h"

#include "ostrel/platform/engine/SettingRules.h"

using namespace Ostrel;

// None built in: which outside servers a deployment asks for the time is its own choice.
const Setting<std::vector<std::string>> GameSettings::networkTimeSources{
    "networkTimeSources", {}, SettingRules::TimeSource()};
