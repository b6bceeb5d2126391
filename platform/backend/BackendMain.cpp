// The local backend as a program of its own, for a player whose settings name its address.
//
// usage: backend --data DIR --settings FILE [--host ADDRESS] [--port N] [--behaviour FILE]
//   ADDRESS: loopback (the default, 127.0.0.1; "localhost" stands for it) or a private IPv4
//   address, in dotted decimal as inet_pton reads it (no leading zeros, no shorter forms),
//   bound exactly as checked.
//   The game's client id and token are read from the settings file, never from the command
//   line, where other users of the machine could read them.

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/BackendServer.h"
#include "platform/backend/BackendSettings.h"
#include "platform/engine/SettingRules.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

constexpr const char* Usage =
    "usage: backend --data DIR --settings FILE [--host ADDRESS] [--port N] [--behaviour FILE]";

// Plain HTTP with a bearer token belongs on this machine or a private network only. The
// settings' rule reads the address with inet_pton, and what it accepted is what is bound:
// "010.0.0.1" is refused rather than read as 10.0.0.1 here and bound as 8.0.0.1.
std::string LoopbackOrPrivateHost(const std::string& host) {
    if (host == "localhost") return "127.0.0.1";
    const auto rule = Ostrel::SettingRules::PrivateOrLoopbackIpv4();
    if (!rule.accepts(host)) throw std::invalid_argument("--host must be " + rule.expected + ", not " + host);
    return host;
}

Ostrel::BackendOptions Parse(const std::vector<std::string>& args) {
    Ostrel::BackendOptions options;
    std::string settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) throw std::invalid_argument("missing value after " + name);
        const std::string& value = args[++i];
        if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--settings") {
            settings = value;
        } else if (name == "--host") {
            options.host = LoopbackOrPrivateHost(value);
        } else if (name == "--behaviour") {
            options.behaviourFile = value;
        } else if (name == "--port") {
            std::size_t used = 0;
            const int port = std::stoi(value, &used);
            if (used != value.size() || port < 1 || port > 65535) throw std::invalid_argument("bad port " + value);
            options.port = port;
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    if (options.dataFolder.empty() || settings.empty()) throw std::invalid_argument("--data and --settings are needed");
    // The player's settings file: of its settings, this program knows the online ones.
    const auto loaded = Ostrel::SettingValues::Load(settings, Ostrel::SettingValues::Unknown::Skipped);
    options.clientId = Ostrel::BackendSettings::gamePlatformClientId.ValueIn(loaded);
    options.clientToken = Ostrel::BackendSettings::clientToken.ValueIn(loaded);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Ostrel::BackendOptions options;
    try {
        options = Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "backend: " << e.what() << "\n" << Usage << "\n";
        return 2;
    }
    options.log = [](std::string_view line) { std::cout << line << std::endl; };
    options.warn = [](std::string_view line) { std::cout << "backend: " << line << std::endl; };
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    try {
        Ostrel::BackendServer server(std::move(options));
        std::cout << "backend: listening on " << server.Address() << std::endl;
        while (stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::cout << "backend: stopping" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "backend: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
