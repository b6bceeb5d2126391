#pragma once

#include <string>
#include <vector>

#include "platform/engine/Settings.h"

// The deployment settings the game manager reads, registered in GameSettings.cpp (the online
// settings are the backend's: platform/backend/BackendSettings.h).
//
// Setting (JSON name)       type              default / allowed values
// networkTimeSources        list of strings   nine public https servers (GameSettings.cpp);
//                                             at least one; each an https URL, or http for a
//                                             private/loopback address
struct GameSettings {
    static const Ostrel::Setting<std::vector<std::string>> networkTimeSources;
};
