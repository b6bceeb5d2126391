#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"

namespace Player {

struct Arguments {
    std::string contentFolder;
    std::string settingsFile;
    std::string dataFolder;
    std::string deviceId;
    std::optional<int> frames;
    std::optional<double> seconds;
    bool realTime = false;
    std::optional<Ostrel::DateTime> clockStart;  // universal time
    std::optional<int> utcOffsetMinutes;
};

// Parses the command line; throws std::invalid_argument with a one-line reason.
Arguments ParseArguments(const std::vector<std::string>& args);

inline constexpr const char* Usage =
    "usage: player --content DIR [--settings FILE] [--data DIR] [--frames N | --seconds S] [--realtime] "
    "[--device-id ID] [--clock-start yyyy-MM-ddTHH:mm:ssZ] [--utc-offset +HH:MM]";

}  // namespace Player
