#pragma once

#include <utility>
#include <vector>

#include "ostrel/platform/tween/Tween.h"

namespace Game::UI::Detail {

// The tweens a window's animations started. The next enter stops what is left of them, so
// that the last frame of an exit still running (a fade outlasting its wait) cannot undo the
// enter of a show that came right after the hide.
class AnimationTweens {
public:
    Ostrel::Tween Keep(Ostrel::Tween tween) {
        std::erase_if(tweens_, [](const Ostrel::Tween& t) { return !t.IsActive(); });
        tweens_.push_back(tween);
        return tween;
    }
    void KillLeft() {
        for (Ostrel::Tween& tween : std::exchange(tweens_, {})) tween.Kill(false);
    }

private:
    std::vector<Ostrel::Tween> tweens_;
};

}  // namespace Game::UI::Detail
