#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ostrel/platform/engine/Log.h"

namespace PlayerProgram {

// The player's standard output: the engine log's lines and the player's own ("player: ...").
// A run of identical log lines shows as its first line and a count, so that one fault repeated
// every frame does not bury the rest; the log's listeners still get every line.
class Console {
public:
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() { Flush(); }

    void Log(Ostrel::LogLevel level, std::string_view line);
    void Own(std::string_view line);
    // Writes the count of a run of identical lines still open.
    void Flush();

private:
    std::string last_;
    Ostrel::LogLevel lastLevel_ = Ostrel::LogLevel::Info;
    bool hasLast_ = false;
    std::size_t repeats_ = 0;
};

}  // namespace PlayerProgram
