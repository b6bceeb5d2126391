// The headless player: loads the start-up scene from a content folder and runs the boot.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "player/ExitCodes.h"
#include "player/PlayerArguments.h"
#include "player/PlayerRun.h"

namespace {

// Whether everything written to the stream reached it; when not, ": " and the reason, if the
// last flush still knows it (an unbuffered stream failed at its write, which errno no longer
// tells).
bool Flushed(std::ostream& stream, std::FILE* file, std::string& reason) {
    // The standard streams write through the C streams, whose flush tells why it failed.
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    stream.flush();
    if (flushed && stream && std::ferror(file) == 0) return true;
    if (!flushed && error != 0) reason = std::string(": ") + std::strerror(error);
    return false;
}

// A report or a usage text that did not arrive is a failure too: says so on the other stream,
// which is all that is left.
int Finish(int exitCode) {
    std::string reason;
    if (!Flushed(std::cout, stdout, reason)) {
        std::cerr << "player: cannot write to standard output" << reason << "\n";
        std::cerr.flush();
        return PlayerProgram::ExitCode::OutputFailed;
    }
    if (!Flushed(std::cerr, stderr, reason)) {
        std::cout << "player: cannot write to standard error" << reason << "\n";
        std::cout.flush();
        return PlayerProgram::ExitCode::OutputFailed;
    }
    return exitCode;
}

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
        return PlayerProgram::Run(args);
    } catch (const PlayerProgram::StartupError& e) {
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

int main(int argc, char** argv) { return Finish(RunPlayer(argc, argv)); }
