/*
 * Defines the save-file key byte setting with its default and range text.
 */
#include "ostrel/foundation/FoundationSettings.h"

const Ostrel::Setting<std::uint8_t> FoundationSettings::saveFileKey{
    "saveFileKey", 0xA7, {nullptr, "an integer from 0 to 255"}};
