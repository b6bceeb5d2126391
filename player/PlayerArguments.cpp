#include "player/PlayerArguments.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace PlayerProgram {
namespace {

int WholeNumber(std::string_view option, const std::string& text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw std::invalid_argument(std::string(option) + " needs a whole number from " + std::to_string(least) +
                                    " to " + std::to_string(most) + ", not '" + text + "'");
    }
    return value;
}

double Seconds(std::string_view option, const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0 || value > MaximumSeconds) {
        throw std::invalid_argument(std::string(option) + " needs a number of seconds above 0 and up to " +
                                    std::to_string(static_cast<int>(MaximumSeconds)) + ", not '" + text + "'");
    }
    return value;
}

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
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const bool form = text.size() == 6 && (text[0] == '+' || text[0] == '-') && digit(1) && digit(2) &&
                      text[3] == ':' && digit(4) && digit(5);
    const int hours = form ? (text[1] - '0') * 10 + (text[2] - '0') : 0;
    const int minutes = form ? (text[4] - '0') * 10 + (text[5] - '0') : 0;
    if (!form || minutes > 59 || hours * 60 + minutes > 14 * 60) {
        throw std::invalid_argument("--utc-offset needs +HH:MM or -HH:MM, at most 14 hours, not '" + text + "'");
    }
    return (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

struct Option {
    const char* name;
    const char* alias;      // nullptr: none
    const char* valueName;  // nullptr: a flag
    const char* help;
    void (*apply)(Arguments& parsed, const std::string& value);
};

const Option Options[] = {
    {"--content", nullptr, "DIR", "content folder to boot (required): startup/ and catalog.json",
     [](Arguments& a, const std::string& v) { a.contentFolder = v; }},
    {"--settings", nullptr, "FILE", "deployment settings (JSON); without it, every setting's default",
     [](Arguments& a, const std::string& v) { a.settingsFile = v; }},
    {"--data", nullptr, "DIR",
     "persistent data folder (default: ~/.local/share/ostrel-player, or under $XDG_DATA_HOME)",
     [](Arguments& a, const std::string& v) { a.dataFolder = v; }},
    {"--device-id", nullptr, "ID", "the device's unique identifier (default: an ordinary device, not the test device)",
     [](Arguments& a, const std::string& v) { a.deviceId = v; }},
    {"--frames", nullptr, "N", "run exactly N frames, 1 to 2147483647",
     [](Arguments& a, const std::string& v) { a.frames = WholeNumber("--frames", v, 1, INT_MAX); }},
    {"--seconds", nullptr, "S", "run S seconds of game time (wall-clock time with --realtime), 0 < S <= 86400",
     [](Arguments& a, const std::string& v) { a.seconds = Seconds("--seconds", v); }},
    {"--realtime", nullptr, nullptr, "frames take real time, paced to the target frame rate",
     [](Arguments& a, const std::string&) { a.realTime = true; }},
    {"--no-frame-wait", nullptr, nullptr, "frames never wait for transfers in flight",
     [](Arguments& a, const std::string&) { a.frameWait = false; }},
    {"--clock-start", nullptr, "T",
     "the device clock's start, universal time as 2026-01-01T08:00:00Z (default: the system's with "
     "--realtime, else 2024-01-01T00:00:00Z)",
     [](Arguments& a, const std::string& v) { a.clockStart = ClockStart(v); }},
    {"--utc-offset", nullptr, "+HH:MM", "the device time zone (default: the system's with --realtime, else +00:00)",
     [](Arguments& a, const std::string& v) { a.utcOffsetMinutes = UtcOffset(v); }},
    {"--help", "-h", nullptr, "print this text and exit",
     [](Arguments& a, const std::string&) { a.command = Command::Help; }},
    {"--version", nullptr, nullptr, "print the version and exit",
     [](Arguments& a, const std::string&) { a.command = Command::Version; }},
};

const Option* Find(std::string_view name) {
    for (const Option& option : Options) {
        if (name == option.name || (option.alias != nullptr && name == option.alias)) return &option;
    }
    return nullptr;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    bool helpOrVersion = false;
    std::string problem;  // the first one; reported unless --help or --version is asked for
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            // The player takes no operands: whatever follows the options' end is a mistake.
            if (i + 1 < args.size() && problem.empty()) {
                problem = "unexpected argument '" + args[i + 1] + "' after --: the player takes options only";
            }
            break;
        }
        std::string name = args[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const Option* option = Find(name);
        try {
            if (option == nullptr && name.rfind('-', 0) != 0) {
                throw std::invalid_argument("unexpected argument '" + args[i] + "': the player takes options only");
            }
            if (option == nullptr) throw std::invalid_argument("unknown option '" + args[i] + "'");
            if (option->valueName == nullptr && value) {
                throw std::invalid_argument(name + " takes no value");
            }
            if (option->valueName != nullptr && !value) {
                if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value: " + option->valueName);
                value = args[++i];
            }
            option->apply(parsed, value.value_or(std::string()));
            if (parsed.command != Command::Run) helpOrVersion = true;
        } catch (const std::invalid_argument& e) {
            if (problem.empty()) problem = e.what();
        }
    }
    if (helpOrVersion) return parsed;
    if (!problem.empty()) throw std::invalid_argument(problem);
    if (parsed.contentFolder.empty()) throw std::invalid_argument("--content DIR is required");
    if (parsed.frames && parsed.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
    return parsed;
}

std::string UsageText() {
    std::string text =
        "usage: player --content DIR [--settings FILE] [--data DIR] [--frames N | --seconds S] [--realtime]\n"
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
        "options:\n";
    for (const Option& option : Options) {
        // Appends instead of operator+ on literals: GCC 12 warns falsely (-Wrestrict) on those at -O3.
        std::string left = "  ";
        left.append(option.name);
        if (option.alias != nullptr) left.append(", ").append(option.alias);
        if (option.valueName != nullptr) left.append(" ").append(option.valueName);
        if (left.size() < 22)
            left.resize(22, ' ');
        else
            left += "\n" + std::string(22, ' ');
        text += left + option.help + "\n";
    }
    text +=
        "\n"
        "exit codes:\n"
        "  0  the boot reached the play logic's entry object (and --help, --version)\n"
        "  1  the boot did not reach it: it failed, or the run's budget ended first\n"
        "  2  the command line cannot be used\n"
        "  3  the player cannot start: settings file, data folder or start-up content unusable\n"
        "  4  standard output or standard error could not be written\n";
    return text;
}

}  // namespace PlayerProgram
