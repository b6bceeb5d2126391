/*
 * Drives the alpha of one canvas group through a tween and reports the end on two separate paths:
 * the completion action rides on the tween, while the task waits on a timer of its own. The canvas
 * group is tested before the duration, so a window without one gets no duration check.
 */
#include "ostrel/ui/windows/FadeInOutWindow.h"

#include "ostrel/foundation/MethodExtensions.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "ostrel/ui/windows/detail/AnimationCompletion.h"
#include "ostrel/ui/windows/detail/AnimationDuration.h"

OSTREL_REGISTER_TYPE(FadeInOutWindow);

using Game::UI::Detail::AnimationCompletion;
using Game::UI::Detail::UsableDuration;

Ostrel::Task<> FadeInOutWindow::EnterAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    tweens_.KillLeft();
    const AnimationCompletion done(std::move(onComplete));
    if (!cg) {
        done.Run();
        co_return;
    }
    if (!UsableDuration(*this, "fadeTime", fadeTime)) {
        cg->alpha = 1;
        done.Run();
        co_return;
    }
    // The start value is written after the old tweens are stopped; a leftover exit fade would
    // otherwise keep pulling the alpha towards 0.
    cg->alpha = 0;
    done.CarriedBy(tweens_.Keep(Ostrel::Tweens::Alpha(cg, 1, fadeTime)));
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(fadeTime));
}

Ostrel::Task<> FadeInOutWindow::ExitAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    const AnimationCompletion done(std::move(onComplete));
    if (!fadeOut || !cg) {
        done.Run();
        co_return;
    }
    if (!UsableDuration(*this, "fadeTime", fadeTime)) {
        cg->alpha = 0;
        done.Run();
        co_return;
    }
    // No start value is set, so the fade leaves from whatever alpha the group has now.
    done.CarriedBy(tweens_.Keep(Ostrel::Tweens::Alpha(cg, 0, fadeTime)));
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(fadeTime));
}

void FadeInOutWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("cg", cg);
    visitor.Field("fadeOut", fadeOut);
    visitor.Field("fadeTime", fadeTime);
}
