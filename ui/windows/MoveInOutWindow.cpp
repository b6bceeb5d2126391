/*
 * Slides the content between its resting position and a point moveDistance away on the chosen
 * side. An enter and an animated exit first make sure the resting position is known, then start
 * the slide and, where set, the background fade, and finally wait by the clock. The completion
 * action hangs on one tween: the slide on an enter, and on an exit the background fade when there
 * is one.
 */
#include "ui/windows/MoveInOutWindow.h"

#include "foundation/MethodExtensions.h"
#include "platform/async/Async.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

OSTREL_REGISTER_TYPE(MoveInOutWindow);

namespace {
constexpr float BackgroundFadeIn = 0.2f;
constexpr float SlideInDelay = 0.1f;
constexpr float BackgroundFadeOutDelay = 0.2f;
}  // namespace

Ostrel::Vector3 MoveInOutWindow::GetDir(MoveDirection md) {
    switch (md) {
        case MoveDirection::Left: return {-1, 0, 0};
        case MoveDirection::Right: return {1, 0, 0};
        case MoveDirection::Down: return {0, -1, 0};
        case MoveDirection::Up: break;
    }
    return {0, 1, 0};
}

void MoveInOutWindow::TakeRestingPosition() {
    // Without a content of its own the whole window slides.
    if (!content) content = GetTransform();
    if (hasSetTarLocalPos) return;
    tarLocalPos = content->LocalPosition();
    hasSetTarLocalPos = true;
}

Ostrel::Task<> MoveInOutWindow::EnterAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    TakeRestingPosition();
    // The resting position must be taken before this line moves the content. With the default Left
    // and 1000, content resting at (0, 0, 0) starts at (-1000, 0, 0).
    content->SetLocalPosition(tarLocalPos + Offset());
    auto slide = Ostrel::Tweens::LocalMove(content, tarLocalPos, moveTime);
    slide.SetEase(moveEase);
    if (onComplete) slide.OnComplete(std::move(onComplete));
    if (fadeBG) {
        Ostrel::Color color = fadeBG->Color();
        color.a = 0;
        fadeBG->SetColor(color);
        Ostrel::Tweens::Alpha(fadeBG, 1, BackgroundFadeIn);
        slide.SetDelay(SlideInDelay);
        // The slide starts 0.1 s late, so the wait grows with it: 0.4 s + 0.1 s gives 500 ms.
        co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime + SlideInDelay));
    } else {
        co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime));
    }
}

Ostrel::Task<> MoveInOutWindow::ExitAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    if (!animateOut) {
        if (onComplete) onComplete();
        co_return;
    }
    TakeRestingPosition();
    auto slide = Ostrel::Tweens::LocalMove(content, tarLocalPos + Offset(), moveTime);
    slide.SetEase(moveEase);
    if (fadeBG && fadeOut) {
        // The fade carries the action because it ends last: 0.2 s of delay plus 0.4 s is 0.6 s,
        // against 0.4 s for the slide and for the task's wait.
        auto fade = Ostrel::Tweens::Alpha(fadeBG, 0, moveTime);
        fade.SetDelay(BackgroundFadeOutDelay);
        if (onComplete) fade.OnComplete(std::move(onComplete));
    } else if (onComplete) {
        slide.OnComplete(std::move(onComplete));
    }
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime));
}

void MoveInOutWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("fadeBG", fadeBG);
    visitor.Field("fadeOut", fadeOut);
    visitor.Field("content", content);
    visitor.Field("moveDistance", moveDistance);
    visitor.Field("moveFromDir", moveFromDir);
    visitor.Field("moveTime", moveTime);
    visitor.Field("moveEase", moveEase);
    visitor.Field("animateOut", animateOut);
}
