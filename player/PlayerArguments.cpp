#include "player/PlayerArguments.h"

#include <stdexcept>

namespace Player {
namespace {

Ostrel::DateTime ParseClockStart(const std::string& text) {
    try {
        const auto value = Ostrel::DateTime::ParseExact(text, "yyyy-MM-dd'T'HH:mm:ss'Z'");
        return Ostrel::DateTime::SpecifyKind(value, Ostrel::DateTimeKind::Utc);
    } catch (const Ostrel::FormatError&) {
        throw std::invalid_argument("--clock-start needs a universal time such as 2026-01-01T08:00:00Z");
    }
}

// "+HH:MM" or "-HH:MM", at most 14 hours.
int ParseUtcOffset(const std::string& text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || !digit(1) || !digit(2) || text[3] != ':' ||
        !digit(4) || !digit(5)) {
        throw std::invalid_argument("--utc-offset needs +HH:MM or -HH:MM");
    }
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    const int minutes = (text[4] - '0') * 10 + (text[5] - '0');
    if (minutes > 59 || hours * 60 + minutes > 14 * 60)
        throw std::invalid_argument("--utc-offset lies beyond 14 hours");
    return (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--content") {
            parsed.contentFolder = value(i);
        } else if (a == "--settings") {
            parsed.settingsFile = value(i);
        } else if (a == "--data") {
            parsed.dataFolder = value(i);
        } else if (a == "--device-id") {
            parsed.deviceId = value(i);
        } else if (a == "--clock-start") {
            parsed.clockStart = ParseClockStart(value(i));
        } else if (a == "--utc-offset") {
            parsed.utcOffsetMinutes = ParseUtcOffset(value(i));
        } else if (a == "--realtime") {
            parsed.realTime = true;
        } else if (a == "--frames") {
            const std::string& v = value(i);
            std::size_t used = 0;
            const int n = std::stoi(v, &used);
            if (used != v.size() || n <= 0) throw std::invalid_argument("--frames needs a positive whole number");
            parsed.frames = n;
        } else if (a == "--seconds") {
            const std::string& v = value(i);
            std::size_t used = 0;
            const double s = std::stod(v, &used);
            if (used != v.size() || !(s > 0)) throw std::invalid_argument("--seconds needs a positive number");
            parsed.seconds = s;
        } else {
            throw std::invalid_argument("unknown argument " + a);
        }
    }
    if (parsed.contentFolder.empty()) throw std::invalid_argument("--content DIR is required");
    if (parsed.frames && parsed.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
    return parsed;
}

}  // namespace Player
