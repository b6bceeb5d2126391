#pragma once

namespace Game::UI {
class BaseWindow;
}

namespace Game::UI::Detail {

// Longer than this, an animation would hold every later show of a window behind it.
constexpr float MaxAnimationSeconds = 60;

// Whether a duration of an animated window's field can be run: finite, above zero and at most
// MaxAnimationSeconds. When not, writes an error line that names the window's class, the
// field and its value; the caller then jumps its animation to the end.
bool UsableDuration(const BaseWindow& window, const char* field, float seconds);

}  // namespace Game::UI::Detail
