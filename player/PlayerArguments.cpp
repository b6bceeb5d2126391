#include "player/PlayerArguments.h"

#include <stdexcept>

namespace PlayerCommandLine {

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

}  // namespace PlayerCommandLine
