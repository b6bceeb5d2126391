#pragma once

namespace Ostrel {

// Frame time of the current player.
class Time {
public:
    static long long FrameCount();
    static float DeltaTime();  // scaled: time scale times unscaled
    static float UnscaledDeltaTime();
    static double TimeSinceStart();  // scaled seconds since the player started
    static double UnscaledTimeSinceStart();
    static float TimeScale();
    static void SetTimeScale(float scale);
};

}  // namespace Ostrel
