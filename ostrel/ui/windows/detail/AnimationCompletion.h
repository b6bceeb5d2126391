#pragma once

#include <functional>
#include <memory>

#include "ostrel/platform/tween/Tween.h"

namespace Game::UI::Detail {

// The completion action an animation owes the window manager, run exactly once: by the tween
// that carries it when that tween completes, and also when the tween ends without completing
// (its target destroyed with the window or alone, or the tween killed), then in the async
// phase after it ended. Without it the window would stay locked for good.
class AnimationCompletion {
public:
    explicit AnimationCompletion(std::function<void()> action)
        : action_(std::make_shared<std::function<void()>>(std::move(action))) {}

    // Runs the action, the first time only; a missing action is skipped.
    void Run() const;
    void CarriedBy(Ostrel::Tween tween) const;

private:
    std::shared_ptr<std::function<void()>> action_;
};

}  // namespace Game::UI::Detail
