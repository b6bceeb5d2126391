#pragma once

#include <functional>
#include <string>

namespace Ostrel {

struct AntiAddictionConfig {
    // The game's client id.
    std::string gameId;
    bool showSwitchAccount = true;
    bool useAgeRange = true;
};

// The game platform's anti-addiction kit. Its results reach the callback in the async phase of
// the main loop (or at once, inside StartUp, for a player it already passed in this run).
class AntiAddiction {
public:
    static constexpr int LoginSuccess = 500;
    static constexpr int Exited = 1000;
    static constexpr int SwitchAccount = 1001;
    static constexpr int PeriodRestriction = 1030;
    static constexpr int DurationLimit = 1050;
    // Also what a check that could not be made reports, with the reason as its message.
    static constexpr int RealNameStopped = 9002;

    using Callback = std::function<void(int code, std::string message)>;

    // Needs the SDK started; the game id must be its client id. TapError otherwise.
    static void Init(const AntiAddictionConfig& config, Callback callback);
    // Begins the check of the user (the platform's open id).
    static void StartUp(const std::string& userId);
    // Tells the kit that the checked user enters the game; TapError before a check.
    static void EnterGame();
};

}  // namespace Ostrel
