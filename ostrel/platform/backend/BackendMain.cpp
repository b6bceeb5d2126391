// The local backend as a program of its own, for a player whose settings name its address.
// The game's client id and token are read from the settings file, never from the command
// line, where other users of the machine could read them.

#include <chrono>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/engine/CommandLine.h"
#include "ostrel/platform/engine/SettingRules.h"
#include "ostrel/platform/engine/StandardStreams.h"

namespace {

// The exit codes, as the player uses them for the same outcomes.
enum ExitCode : int { Stopped = 0, CannotStart = 1, UsageError = 2, OutputFailed = 4 };

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

constexpr const char* Synopsis =
    "usage: backend --data DIR --settings FILE [--host ADDRESS] [--port N] [--behaviour FILE]\n"
    "       backend --help | --version\n";

// Plain HTTP with a bearer token belongs on this machine or a private network only. The
// settings' rule reads the address with inet_pton, and what it accepted is what is bound:
// "010.0.0.1" is refused rather than read as 10.0.0.1 here and bound as 8.0.0.1.
std::string LoopbackOrPrivateHost(const std::string& host) {
    if (host == "localhost") return "127.0.0.1";
    const auto rule = Ostrel::SettingRules::PrivateOrLoopbackIpv4();
    if (!rule.accepts(host)) throw std::invalid_argument("--host must be " + rule.expected + ", not '" + host + "'");
    return host;
}

enum class Command { Run, Help, Version };

struct Arguments {
    Command command = Command::Run;
    Ostrel::BackendOptions options;
    std::string settings;
};

std::vector<Ostrel::CommandLine::Option> Options(Arguments& a) {
    return {
        {"--data", "", "DIR", "the folder of the backend's state files (required)",
         [&a](const std::string& v) { a.options.dataFolder = v; }},
        {"--settings", "", "FILE",
         "the player's settings file (required): the game-platform client id and token come from it; the "
         "settings of the layers the backend does not hold pass unread",
         [&a](const std::string& v) { a.settings = v; }},
        {"--host", "", "ADDRESS",
         "the address to listen on, bound as given: loopback (the default, 127.0.0.1; localhost stands for it) "
         "or a private IPv4 address in dotted decimal (10.0.0.1; 010.0.0.1 and 127.1 are refused)",
         [&a](const std::string& v) { a.options.host = LoopbackOrPrivateHost(v); }},
        {"--port", "", "N", "the port to listen on, 1 to 65535 (default: a free one, said at start)",
         [&a](const std::string& v) {
             a.options.port = static_cast<int>(Ostrel::CommandLine::WholeNumber("--port", v, 1, 65535));
         }},
        {"--behaviour", "", "FILE",
         "the behaviour file that scripts the answers (default: behaviour.json in the data folder); read again "
         "whenever what it holds changes",
         [&a](const std::string& v) { a.options.behaviourFile = v; }},
        {"--help", "-h", "", "print this text and exit", [&a](const std::string&) { a.command = Command::Help; }},
        {"--version", "", "", "print the version and exit", [&a](const std::string&) { a.command = Command::Version; }},
    };
}

std::string UsageText() {
    Arguments unused;
    return std::string(Synopsis) +
           "\n"
           "The local backend of the game platform's and the online services' clients, on its own: it\n"
           "answers their JSON POSTs under /v1/ until SIGINT or SIGTERM, keeping its state in the data\n"
           "folder. Point the player's backendServer setting at the address it says. -- ends the options.\n"
           "\n"
           "options:\n" +
           Ostrel::CommandLine::OptionLines(Options(unused)) +
           "\n"
           "exit codes:\n"
           "  0  stopped by SIGINT or SIGTERM (and --help, --version)\n"
           "  1  it cannot start: the settings file, the data folder or the address is unusable\n"
           "  2  the command line cannot be used\n"
           "  4  standard output or standard error could not be written\n";
}

Arguments Parse(const std::vector<std::string>& args) {
    Arguments parsed;
    const std::string problem = Ostrel::CommandLine::Apply(args, Options(parsed), "the backend");
    if (parsed.command != Command::Run) return parsed;
    if (!problem.empty()) throw std::invalid_argument(problem);
    if (parsed.options.dataFolder.empty()) throw std::invalid_argument("--data DIR is required");
    if (parsed.settings.empty()) throw std::invalid_argument("--settings FILE is required");
    return parsed;
}

int Serve(Arguments args) {
    try {
        // The player's settings file: of its settings, this program knows the online ones.
        const auto loaded = Ostrel::SettingValues::Load(args.settings, Ostrel::SettingValues::Unknown::Skipped);
        args.options.clientId = Ostrel::BackendSettings::gamePlatformClientId.ValueIn(loaded);
        args.options.clientToken = Ostrel::BackendSettings::clientToken.ValueIn(loaded);
    } catch (const std::exception& e) {
        std::cerr << "backend: cannot start: " << e.what() << "\n";
        return CannotStart;
    }
    args.options.log = [](std::string_view line) { std::cout << line << std::endl; };
    args.options.warn = [](std::string_view line) { std::cout << "backend: " << line << std::endl; };
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    try {
        Ostrel::BackendServer server(std::move(args.options));
        std::cout << "backend: listening on " << server.Address() << std::endl;
        while (stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::cout << "backend: stopping" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "backend: cannot start: " << e.what() << "\n";
        return CannotStart;
    }
    return Stopped;
}

int Run(const std::vector<std::string>& args) {
    Arguments parsed;
    try {
        parsed = Parse(args);
    } catch (const std::exception& e) {
        std::cerr << "backend: " << e.what() << "\n(backend --help lists the options)\n";
        return UsageError;
    }
    switch (parsed.command) {
        case Command::Help: std::cout << UsageText(); return Stopped;
        case Command::Version: std::cout << "backend " << OSTREL_VERSION << "\n"; return Stopped;
        case Command::Run: break;
    }
    return Serve(std::move(parsed));
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = Run(std::vector<std::string>(argv + 1, argv + argc));
    return Ostrel::FlushStandardStreams("backend") ? exitCode : OutputFailed;
}
