#pragma once

#include <string>

#include "ostrel/platform/engine/Settings.h"

namespace Ostrel {

// The deployment settings the online clients, the login and the backend read, registered in
// BackendSettings.cpp.
//
// Setting (JSON name)       type              default / allowed values
// gamePlatformClientId      string            "" (none configured); else 18 lower-case
//                                             letters and digits
// clientToken               string (secret)   "" (none: the source holds no value); else 40
//                                             letters and digits; never logged, shown as
//                                             "<redacted>"
// backendServer             string            "" (embedded: the player starts the backend in
//                                             its own process on a loopback port); else an
//                                             https URL, or http for a private/loopback address
// onlineTimeLimitSeconds    number            5; above 0, at most 600: the time limit of one
//                                             request of the online clients
struct BackendSettings {
    static const Setting<std::string> gamePlatformClientId;
    static const Setting<std::string> clientToken;
    static const Setting<std::string> backendServer;
    static const Setting<double> onlineTimeLimitSeconds;
};

}  // namespace Ostrel
