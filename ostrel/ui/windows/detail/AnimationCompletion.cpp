/*
 * Shares one completion action between a tween's callback and a task polling each frame, so
 * whichever notices the end first runs it.
 */
#include "ostrel/ui/windows/detail/AnimationCompletion.h"

#include <utility>

#include "ostrel/platform/async/Async.h"

namespace Game::UI::Detail {

namespace {

void RunOnce(const std::shared_ptr<std::function<void()>>& action) {
    if (!*action) return;
    // Emptied before the call, so an action that leads back here finds nothing left to run.
    const auto run = std::exchange(*action, nullptr);
    run();
}

Ostrel::Task<> RunWhenEnded(Ostrel::Tween tween, std::shared_ptr<std::function<void()>> action) {
    while (*action && tween.IsActive()) co_await Ostrel::Async::DelayFrame(1);
    RunOnce(action);
}

}  // namespace

void AnimationCompletion::Run() const { RunOnce(action_); }

void AnimationCompletion::CarriedBy(Ostrel::Tween tween) const {
    if (!*action_) return;
    tween.OnComplete([action = action_] { RunOnce(action); });
    RunWhenEnded(std::move(tween), action_).Forget();
}

}  // namespace Game::UI::Detail
