#pragma once

#include <cstdint>

#include "ostrel/platform/engine/Settings.h"

// The deployment settings the foundation reads, registered in FoundationSettings.cpp.
//
// Setting (JSON name)       type      default / allowed values
// saveFileKey               integer   167 (0xA7); 0..255, the byte save files are scrambled with
struct FoundationSettings {
    static const Ostrel::Setting<std::uint8_t> saveFileKey;
};
