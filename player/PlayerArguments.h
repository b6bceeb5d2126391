#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ostrel/platform/engine/DateTime.h"

namespace PlayerProgram {

// What the command line asks for.
enum class Command { Run, Help, Version };

struct Arguments {
    Command command = Command::Run;
    std::string contentFolder;
    std::string settingsFile;
    std::string dataFolder;
    std::string deviceId;
    std::optional<int> frames;
    std::optional<double> seconds;
    bool realTime = false;
    bool frameWait = true;
    std::optional<Ostrel::DateTime> clockStart;  // universal time
    std::optional<int> utcOffsetMinutes;
};

inline constexpr double MaximumSeconds = 86400;
// The run's length without --frames or --seconds: frames, and the wall-clock seconds within
// which frames with transfers in flight do not count.
inline constexpr int DefaultFrames = 600;
inline constexpr double DefaultSeconds = 10;

// Parses the command line; throws std::invalid_argument with a one-line reason. --help and
// --version win over everything else on the line; "--" ends the options.
Arguments ParseArguments(const std::vector<std::string>& args);

// The usage text: synopsis, every option, the exit codes.
std::string UsageText();

}  // namespace PlayerProgram
