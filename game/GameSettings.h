#pragma once

#include <string>
#include <vector>

#include "platform/engine/Settings.h"

// The deployment settings the game manager and the online services read, registered in
// GameSettings.cpp.
//
// Setting (JSON name)       type              default / allowed values
// gamePlatformClientId      string            "ostrel-sample-client"; printable, no blanks
// clientToken               string (secret)   "" (none: the source holds no value); printable,
//                                             no blanks; never logged, shown as "<redacted>"
// backendServer             string            "https://backend.example.invalid"; an https
//                                             URL, or http for a private/loopback address
// networkTimeSources        list of strings   nine public https servers (GameSettings.cpp);
//                                             at least one; each as backendServer
struct GameSettings {
    static const Ostrel::Setting<std::string> gamePlatformClientId;
    static const Ostrel::Setting<std::string> clientToken;
    static const Ostrel::Setting<std::string> backendServer;
    static const Ostrel::Setting<std::vector<std::string>> networkTimeSources;
};
