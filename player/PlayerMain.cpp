// The headless player: loads the start-up scene from a content folder and runs the boot.

#include <iostream>
#include <string>
#include <vector>

#include "ostrel/platform/engine/StandardStreams.h"
#include "player/ExitCodes.h"
#include "player/PlayerArguments.h"
#include "player/PlayerRun.h"

namespace {

// Maps each outcome to an exit code: unusable arguments, a run that cannot start and any other
// standard exception each get their own code and a message on standard error.
int RunPlayer(int argc, char** argv) {
    PlayerProgram::Arguments args;
    try {
        args = PlayerProgram::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "player: " << e.what() << "\n(player --help lists the options)\n";
        return PlayerProgram::ExitCode::UsageError;
    }
    switch (args.command) {
        case PlayerProgram::Command::Help:
            std::cout << PlayerProgram::UsageText();
            return PlayerProgram::ExitCode::Reached;
        case PlayerProgram::Command::Version:
            std::cout << "player " << OSTREL_VERSION << "\n";
            return PlayerProgram::ExitCode::Reached;
        case PlayerProgram::Command::Run: break;
    }
    try {
        // StartupError is itself a std::exception, so its handler must come before the general
        // one.
        return PlayerProgram::Run(args);
    } catch (const PlayerProgram::StartupError& e) {
        // Pushes out buffered standard output first, so the log lines come before the reason for
        // the failure.
        std::cout.flush();
        std::cerr << "player: cannot start: " << e.what() << "\n";
        return PlayerProgram::ExitCode::CannotStart;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "player: " << e.what() << "\n";
        return PlayerProgram::ExitCode::NotReached;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = RunPlayer(argc, argv);
    // Flushing comes after the run has written everything; if it fails, OutputFailed replaces even
    // a successful exit code.
    return Ostrel::FlushStandardStreams("player") ? exitCode : PlayerProgram::ExitCode::OutputFailed;
}
