#pragma once

namespace PlayerProgram {

// The player's exit codes, listed in the usage text and the README.
enum ExitCode : int {
    Reached = 0,       // the boot reached the play logic's entry object (or --help, --version)
    NotReached = 1,    // the boot failed, or the run's budget ended before the entry
    UsageError = 2,    // the command line cannot be used
    CannotStart = 3,   // settings, data folder or start-up content unusable
    OutputFailed = 4,  // standard output or standard error could not be written
};

}  // namespace PlayerProgram
