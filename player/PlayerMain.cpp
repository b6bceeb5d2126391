// The headless player: loads the start-up scene from a content folder and runs the boot.

#include <iostream>
#include <string>
#include <vector>

#include "player/ExitCodes.h"
#include "player/PlayerArguments.h"
#include "player/PlayerRun.h"

int main(int argc, char** argv) {
    Player::Arguments args;
    try {
        args = Player::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "player: " << e.what() << "\n(player --help lists the options)\n";
        return Player::ExitCode::UsageError;
    }
    switch (args.command) {
        case Player::Command::Help: std::cout << Player::UsageText(); return Player::ExitCode::Reached;
        case Player::Command::Version:
            std::cout << "player " << OSTREL_VERSION << "\n";
            return Player::ExitCode::Reached;
        case Player::Command::Run: break;
    }
    try {
        return Player::Run(args);
    } catch (const Player::StartupError& e) {
        std::cout.flush();
        std::cerr << "player: cannot start: " << e.what() << "\n";
        return Player::ExitCode::CannotStart;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "player: " << e.what() << "\n";
        return Player::ExitCode::NotReached;
    }
}
