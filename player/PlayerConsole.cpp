/*
 * Writes log lines and the player's own lines to standard output, holding back repeats of the last
 * log line as a count until Flush.
 */
#include "player/PlayerConsole.h"

#include <iostream>

namespace PlayerProgram {

void Console::Log(Ostrel::LogLevel level, std::string_view line) {
    if (hasLast_ && level == lastLevel_ && line == last_) {
        ++repeats_;
        return;
    }
    Flush();
    Ostrel::Log::WriteToStandardOutput(level, line);
    last_.assign(line);
    lastLevel_ = level;
    hasLast_ = true;
}

void Console::Own(std::string_view line) {
    Flush();
    // Otherwise an equal log line would be counted against the player's line now above it.
    hasLast_ = false;
    std::cout << "player: " << line << '\n';
    std::cout.flush();
}

void Console::Flush() {
    if (repeats_ == 0) return;
    std::cout << "player: the line above came " << repeats_ << (repeats_ == 1 ? " more time\n" : " more times\n");
    std::cout.flush();
    repeats_ = 0;
}

}  // namespace PlayerProgram
