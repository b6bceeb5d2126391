/*
 * Both animations start an alpha tween on the canvas group and wait for the same length of time
 * beside it. The tween carries the completion action, while the wait decides when the task ends.
 */
#include "ui/windows/FadeInOutWindow.h"

#include "foundation/MethodExtensions.h"
#include "platform/async/Async.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/tween/UiTweens.h"

OSTREL_REGISTER_TYPE(FadeInOutWindow);

Ostrel::Task<> FadeInOutWindow::EnterAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    if (!cg) {
        if (onComplete) onComplete();
        co_return;
    }
    // Set before the tween is made, so that the fade starts from 0 even when the group is fully
    // visible at a first show.
    cg->alpha = 0;
    auto fade = Ostrel::Tweens::Alpha(cg, 1, fadeTime);
    if (onComplete) fade.OnComplete(std::move(onComplete));
    // The default 0.4 s becomes a wait of 400 ms.
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(fadeTime));
}

Ostrel::Task<> FadeInOutWindow::ExitAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    if (!fadeOut || !cg) {
        if (onComplete) onComplete();
        co_return;
    }
    auto fade = Ostrel::Tweens::Alpha(cg, 0, fadeTime);
    if (onComplete) fade.OnComplete(std::move(onComplete));
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(fadeTime));
}

void FadeInOutWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("cg", cg);
    visitor.Field("fadeOut", fadeOut);
    visitor.Field("fadeTime", fadeTime);
}
