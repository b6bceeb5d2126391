/*
 * Turns the command line into an Arguments value and builds the help text from the same option
 * table, so that parsing and help cannot list different options. ParseArguments binds the table's
 * setters to its result, lets the engine's CommandLine helper run them over the words, then checks
 * what no single option can check alone. The converters for seconds, clock start and time zone
 * refuse malformed text with std::invalid_argument, whose message names the option and quotes the
 * text.
 */
#include "player/PlayerArguments.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "ostrel/platform/engine/CommandLine.h"

namespace PlayerProgram {
namespace {

using Ostrel::CommandLine::Option;

// Accepts the range 0 < value <= MaximumSeconds, so "86400" passes while "0" and "86400.5" are
// refused.
double Seconds(std::string_view option, const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, or "5s" would pass as 5. from_chars also
    // reads "inf" and "nan"; the finite check is needed for the latter because NaN compares false
    // with both limits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0 || value > MaximumSeconds) {
        throw std::invalid_argument(std::string(option) + " needs a number of seconds above 0 and up to " +
                                    std::to_string(static_cast<int>(MaximumSeconds)) + ", not '" + text + "'");
    }
    return value;
}

// The quoted T and Z in the pattern are literal text and carry no time zone, so the parsed value
// is marked as universal time in a step of its own. Only a FormatError is turned into the option's
// message.
Ostrel::DateTime ClockStart(const std::string& text) {
    try {
        const auto value = Ostrel::DateTime::ParseExact(text, "yyyy-MM-dd'T'HH:mm:ss'Z'");
        return Ostrel::DateTime::SpecifyKind(value, Ostrel::DateTimeKind::Utc);
    } catch (const Ostrel::FormatError&) {
        throw std::invalid_argument("--clock-start needs a universal time such as 2026-01-01T08:00:00Z, not '" + text +
                                    "'");
    }
}

// "+HH:MM" or "-HH:MM", at most 14 hours.
int UtcOffset(const std::string& text) {
    // Indexes without a bounds check; the size test comes first in the && chain below, so short
    // text never gets this far.
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const bool form = text.size() == 6 && (text[0] == '+' || text[0] == '-') && digit(1) && digit(2) &&
                      text[3] == ':' && digit(4) && digit(5);
    // Malformed text gives 0 here instead of reading its characters; the check on form below then
    // refuses it.
    const int hours = form ? (text[1] - '0') * 10 + (text[2] - '0') : 0;
    const int minutes = form ? (text[4] - '0') * 10 + (text[5] - '0') : 0;
    // The limit is on the total in minutes: "+14:00" gives 840 and passes, "+14:01" gives 841 and
    // fails.
    if (!form || minutes > 59 || hours * 60 + minutes > 14 * 60) {
        throw std::invalid_argument("--utc-offset needs +HH:MM or -HH:MM, at most 14 hours, not '" + text + "'");
    }
    // The sign covers hours and minutes together: "-03:30" becomes -(3 * 60 + 30) = -210.
    return (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

// The setters hold a reference to the caller's Arguments, so the returned table must not be used
// after that object is gone.
std::vector<Option> Options(Arguments& a) {
    return {
        {"--content", "", "DIR", "content folder to boot (required): startup/ and catalog.json",
         [&a](const std::string& v) { a.contentFolder = v; }},
        {"--settings", "", "FILE", "deployment settings (JSON); without it, every setting's default",
         [&a](const std::string& v) { a.settingsFile = v; }},
        {"--data", "", "DIR", "persistent data folder (default: ~/.local/share/ostrel-player, or under $XDG_DATA_HOME)",
         [&a](const std::string& v) { a.dataFolder = v; }},
        {"--device-id", "", "ID", "the device's unique identifier (default: an ordinary device, not the test device)",
         [&a](const std::string& v) { a.deviceId = v; }},
        {"--frames", "", "N", "run exactly N frames, 1 to 2147483647",
         [&a](const std::string& v) {
             // The upper bound INT_MAX keeps the cast to int from losing anything.
             a.frames = static_cast<int>(Ostrel::CommandLine::WholeNumber("--frames", v, 1, INT_MAX));
         }},
        {"--seconds", "", "S", "run S seconds of game time (wall-clock time with --realtime), 0 < S <= 86400",
         [&a](const std::string& v) { a.seconds = Seconds("--seconds", v); }},
        {"--realtime", "", "", "frames take real time, paced to the target frame rate",
         [&a](const std::string&) { a.realTime = true; }},
        {"--no-frame-wait", "", "", "frames never wait for transfers in flight",
         [&a](const std::string&) { a.frameWait = false; }},
        {"--clock-start", "", "T",
         "the device clock's start, universal time as 2026-01-01T08:00:00Z (default: the system's with "
         "--realtime, else 2024-01-01T00:00:00Z)",
         [&a](const std::string& v) { a.clockStart = ClockStart(v); }},
        {"--utc-offset", "", "+HH:MM", "the device time zone (default: the system's with --realtime, else +00:00)",
         [&a](const std::string& v) { a.utcOffsetMinutes = UtcOffset(v); }},
        {"--help", "-h", "", "print this text and exit", [&a](const std::string&) { a.command = Command::Help; }},
        {"--version", "", "", "print the version and exit", [&a](const std::string&) { a.command = Command::Version; }},
    };
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    const std::string problem = Ostrel::CommandLine::Apply(args, Options(parsed), "the player");
    // Help and version return before the problem is looked at and before the required options are
    // checked, so --help works without --content.
    if (parsed.command != Command::Run) return parsed;
    if (!problem.empty()) throw std::invalid_argument(problem);
    if (parsed.contentFolder.empty()) throw std::invalid_argument("--content DIR is required");
    // Budget tests frames first, so with both given the seconds would be silently ignored.
    if (parsed.frames && parsed.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
    return parsed;
}

std::string UsageText() {
    // Only gives the table's setters something to bind to; its values are not read.
    Arguments unused;
    return "usage: player --content DIR [--settings FILE] [--data DIR] [--frames N | --seconds S] [--realtime]\n"
           "              [--no-frame-wait] [--device-id ID] [--clock-start T] [--utc-offset +HH:MM]\n"
           "       player --help | --version\n"
           "\n"
           "Boots the content folder's start-up scene and runs the whole budget: once the boot has handed\n"
           "over to the play logic's entry object, the play logic drives the rest of the run. A boot that\n"
           "fails ends the run at once. Frames have a fixed step of 1/60 s; a frame with transfers in\n"
           "flight waits for them, up to its own time. Without --frames or --seconds the run lasts " +
           std::to_string(DefaultFrames) +
           " frames;\n"
           "frames with transfers in flight do not count within the first " +
           std::to_string(static_cast<int>(DefaultSeconds)) +
           " s of wall-clock time.\n"
           "-- ends the options.\n"
           "\n"
           "options:\n" +
           Ostrel::CommandLine::OptionLines(Options(unused)) +
           "\n"
           "exit codes:\n"
           "  0  the boot reached the play logic's entry object (and --help, --version)\n"
           "  1  the boot did not reach it: it failed, or the run's budget ended first\n"
           "  2  the command line cannot be used\n"
           "  3  the player cannot start: settings file, data folder or start-up content unusable\n"
           "  4  standard output or standard error could not be written\n";
}

}  // namespace PlayerProgram
