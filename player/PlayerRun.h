#pragma once

#include <stdexcept>

#include "player/PlayerArguments.h"

namespace PlayerProgram {

// The player cannot start the boot: settings, data folder or start-up content unusable.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Boots the content folder and runs frames within the arguments' budget. Log lines go to
// standard output, the player's own failure report to standard error. Answers an ExitCode;
// throws StartupError.
int Run(const Arguments& args);

}  // namespace PlayerProgram
