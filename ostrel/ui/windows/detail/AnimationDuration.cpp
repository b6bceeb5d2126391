/*
 * Checks one duration against the shared limit and, on refusal, logs the field and value before
 * returning false.
 */
#include "ostrel/ui/windows/detail/AnimationDuration.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ostrel/platform/engine/Log.h"
#include "ostrel/ui/core/BaseWindow.h"

namespace Game::UI::Detail {

bool UsableDuration(const BaseWindow& window, const char* field, float seconds) {
    // The upper bound is inclusive: 60 passes, while 0, 60.5 and NaN go on to the error line.
    if (std::isfinite(seconds) && seconds > 0 && seconds <= MaxAnimationSeconds) return true;
    char value[32];
    char most[32];
    // %g drops trailing zeros, so the limit reads 60, and its short output fits the buffer.
    std::snprintf(value, sizeof value, "%g", static_cast<double>(seconds));
    std::snprintf(most, sizeof most, "%g", static_cast<double>(MaxAnimationSeconds));
    Ostrel::Log::Error(window.GetType().shortName + ": " + field +
                       " must be a finite number of seconds above zero and at most " + most + " (" + field + " " +
                       value + "); the animation jumps to its end");
    return false;
}

}  // namespace Game::UI::Detail
