#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Ostrel {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// The engine log. While disabled, every line is dropped.
class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    static bool Enabled();
    static void SetEnabled(bool enabled);
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);

    // Writes lines to standard output, errors and warnings marked as such.
    static void WriteToStandardOutput(LogLevel level, std::string_view line);
};

}  // namespace Ostrel
