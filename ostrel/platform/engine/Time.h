#pragma once

#include <cmath>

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

    // Waits, routines and tweens count time alike, so that equal lengths end on the same frame
    // at any frame rate: a length is taken in whole microseconds (a tween's float seconds and a
    // wait's milliseconds then agree), and it has passed once the time counted reaches it
    // within a tenth of a microsecond (frame times summed in floating point fall short of it).
    static double Length(double seconds) {
        // The nearest whole number by the double's own rounding, without a library call; a
        // length past 2^52 microseconds (142 years) stays as it is.
        constexpr double shift = 4503599627370496.0;  // 2^52
        const double micro = seconds * 1e6;
        if (!(std::fabs(micro) < shift)) return seconds;
        return (micro >= 0 ? (micro + shift) - shift : (micro - shift) + shift) / 1e6;
    }
    static bool HasPassed(double counted, double length) { return counted + PassTolerance >= length; }
    static constexpr double PassTolerance = 1e-7;
};

}  // namespace Ostrel
