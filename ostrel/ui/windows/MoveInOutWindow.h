#pragma once

#include <cstdint>
#include <functional>

#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/windows/detail/AnimationTweens.h"

// Base of windows whose content slides in from one side on a show and back out to it on a
// hide, with an optional background image fading in (and, with fadeOut, out) beside it.
//
// The content's resting position is taken once, by the first animation, and kept: also an
// exit that comes before any enter takes it, so that the next enter does not take the slid-out
// place for the resting one.
//
// The slides target the content and the fades the image: when they are destroyed mid-animation
// (with the window or alone) their tweens end quietly, and the completion action runs in the
// next frame's async phase; the task still completes after its wait. An enter first stops what
// is left of the window's earlier slides and fades.
// A duration that is not a finite number of seconds above zero and at most a minute is refused
// with an error line, and the animation jumps to its end: its end values at once, the
// completion action at once, the task complete at once.
class MoveInOutWindow : public Game::UI::BaseWindow, public Game::UI::IWindowAnimation {
    OSTREL_OBJECT(MoveInOutWindow, Game::UI::BaseWindow)

public:
    enum class MoveDirection : std::int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };
    friend constexpr bool IsEnumValue(MoveDirection d) { return d >= MoveDirection::Left && d <= MoveDirection::Down; }

    Ostrel::Ref<Ostrel::Image> fadeBG;
    bool fadeOut = false;
    Ostrel::Ref<Ostrel::Transform> content;
    float moveDistance = 1000;
    MoveDirection moveFromDir = MoveDirection::Left;
    float moveTime = 0.4f;
    Ostrel::Ease moveEase = Ostrel::Ease::OutQuad;
    bool animateOut = true;

    Ostrel::Task<> EnterAnimation(Game::UI::UIWindowContextData::Ptr showData, std::function<void()> onComplete) final;
    Ostrel::Task<> ExitAnimation(Game::UI::UIWindowContextData::Ptr hideData, std::function<void()> onComplete) final;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    MoveInOutWindow() = default;

private:
    // The unit vector of the side; a value outside the four counts as Up.
    static Ostrel::Vector3 GetDir(MoveDirection md);
    Ostrel::Vector3 Offset() const { return GetDir(moveFromDir) * moveDistance; }
    void TakeRestingPosition();
    void SetBackgroundAlpha(float alpha);

    bool hasSetTarLocalPos = false;
    Ostrel::Vector3 tarLocalPos{0, 0, 0};
    Game::UI::Detail::AnimationTweens tweens_;
};
