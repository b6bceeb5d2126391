/*
 * Defines the static settings, each built from its JSON name, its default and the rule for allowed
 * values.
 */
#include "ostrel/platform/backend/BackendSettings.h"

#include "ostrel/platform/engine/SettingRules.h"

namespace Ostrel {

const Setting<std::string> BackendSettings::gamePlatformClientId{"gamePlatformClientId", "",
                                                                  SettingRules::ClientId()};
const Setting<std::string> BackendSettings::clientToken{"clientToken", "", SettingRules::ClientToken(),
                                                         SettingSecrecy::Secret};
const Setting<std::string> BackendSettings::backendServer{"backendServer", "",
                                                           SettingRules::ServerUrlOrEmpty("the embedded backend")};
// The rule pairs a test with the text describing it: 0 is refused, 0.5 and 600 pass. NaN fails the
// first comparison and is refused too.
const Setting<double> BackendSettings::onlineTimeLimitSeconds{
    "onlineTimeLimitSeconds", 5.0,
    {[](double seconds) { return seconds > 0 && seconds <= 600; }, "a number of seconds above 0 and at most 600"}};

}  // namespace Ostrel
