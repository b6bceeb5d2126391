/*
 * Slides the content between its resting position and a point moveDistance away on the side
 * moveFromDir. Both animations derive their end points from the one stored resting position, so it
 * has to be taken before either computes a place. The completion action rides on one chosen tween,
 * and the task ends after a timer of its own.
 */
#include "ostrel/ui/windows/MoveInOutWindow.h"

#include "ostrel/foundation/MethodExtensions.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "ostrel/ui/windows/detail/AnimationCompletion.h"
#include "ostrel/ui/windows/detail/AnimationDuration.h"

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
        // Up shares the return below the switch with values outside the enum, so every input
        // yields a direction.
        case MoveDirection::Up: break;
    }
    return {0, 1, 0};
}

void MoveInOutWindow::TakeRestingPosition() {
    // Without a content the window's own transform is moved. Callers use content without a null
    // test after this call, so it has to come before their first access.
    if (!content) content = GetTransform();
    if (hasSetTarLocalPos) return;
    tarLocalPos = content->LocalPosition();
    hasSetTarLocalPos = true;
}

Ostrel::Task<> MoveInOutWindow::EnterAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    tweens_.KillLeft();
    const Game::UI::Detail::AnimationCompletion done(std::move(onComplete));
    TakeRestingPosition();
    if (!Game::UI::Detail::UsableDuration(*this, "moveTime", moveTime)) {
        content->SetLocalPosition(tarLocalPos);
        if (fadeBG) SetBackgroundAlpha(1);
        done.Run();
        co_return;
    }
    // With moveFromDir Left and moveDistance 1000, a content resting at x 0 starts at x -1000.
    content->SetLocalPosition(tarLocalPos + Offset());
    auto slide = tweens_.Keep(Ostrel::Tweens::LocalMove(content, tarLocalPos, moveTime));
    slide.SetEase(moveEase);
    // The slide carries the action because it ends last: the background is done after 0.2 s, a
    // delayed slide of 0.4 s after 0.5 s.
    done.CarriedBy(slide);
    if (fadeBG) {
        SetBackgroundAlpha(0);
        tweens_.Keep(Ostrel::Tweens::Alpha(fadeBG, 1, BackgroundFadeIn));
        slide.SetDelay(SlideInDelay);
        // The delay is added to the wait as well, so a moveTime of 0.4 s makes the task last 500
        // ms.
        co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime + SlideInDelay));
    } else {
        co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime));
    }
}

Ostrel::Task<> MoveInOutWindow::ExitAnimation(Game::UI::UIWindowContextData::Ptr, std::function<void()> onComplete) {
    const Game::UI::Detail::AnimationCompletion done(std::move(onComplete));
    if (!animateOut) {
        done.Run();
        co_return;
    }
    TakeRestingPosition();
    const bool fadesOut = fadeBG && fadeOut;
    if (!Game::UI::Detail::UsableDuration(*this, "moveTime", moveTime)) {
        content->SetLocalPosition(tarLocalPos + Offset());
        if (fadesOut) SetBackgroundAlpha(0);
        done.Run();
        co_return;
    }
    auto slide = tweens_.Keep(Ostrel::Tweens::LocalMove(content, tarLocalPos + Offset(), moveTime));
    slide.SetEase(moveEase);
    if (fadesOut) {
        // This fade lasts as long as the slide but starts 0.2 s later, so it ends last and carries
        // the action. With a moveTime of 0.4 s that is at 0.6 s, while the task below waits 0.4 s.
        auto fade = tweens_.Keep(Ostrel::Tweens::Alpha(fadeBG, 0, moveTime));
        fade.SetDelay(BackgroundFadeOutDelay);
        done.CarriedBy(fade);
    } else {
        done.CarriedBy(slide);
    }
    co_await Ostrel::Async::Delay(Game::MethodExtensions::FromSecondToMillisecond(moveTime));
}

void MoveInOutWindow::SetBackgroundAlpha(float alpha) {
    // The colour is read and written back so that only alpha changes. Callers test fadeBG first.
    Ostrel::Color color = fadeBG->Color();
    color.a = alpha;
    fadeBG->SetColor(color);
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
