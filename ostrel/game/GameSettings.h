#pragma once

#include <string>
#include <vector>

#include "ostrel/platform/engine/Settings.h"

// The deployment settings the game manager reads, registered in GameSettings.cpp (the online
// settings are the backend's: ostrel/platform/backend/BackendSettings.h).
//
// Setting (JSON name)       type              default / allowed values
// networkTimeSources        list of strings   [] (none); asked in order; each an http or
//                                             https URL to any host (only a date header is
//                                             read, nothing is sent), or "{backendServer}"
//                                             followed by a path
struct GameSettings {
    static const Ostrel::Setting<std::vector<std::string>> networkTimeSources;
};
