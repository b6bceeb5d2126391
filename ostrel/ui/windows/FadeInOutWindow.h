#pragma once

#include <functional>

#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/windows/detail/AnimationTweens.h"

// Base of windows whose canvas group fades in on a show and, with fadeOut, out on a hide.
// Without a canvas group both animations end at once.
//
// Each animation runs its completion action exactly once: when the canvas group (or the window
// with it) is destroyed mid-fade, the fade ends quietly and the action runs in the next frame's
// async phase; the task still completes after its wait. An enter first stops what is left of
// the window's earlier fades.
// A duration that is not a finite number of seconds above zero and at most a minute is refused
// with an error line, and the animation jumps to its end: its end values at once, the
// completion action at once, the task complete at once.
class FadeInOutWindow : public Game::UI::BaseWindow, public Game::UI::IWindowAnimation {
    OSTREL_OBJECT(FadeInOutWindow, Game::UI::BaseWindow)

public:
    Ostrel::Ref<Ostrel::CanvasGroup> cg;
    bool fadeOut = false;
    float fadeTime = 0.4f;

    // From alpha 0 to 1 over fadeTime; the task completes after fadeTime in whole milliseconds.
    Ostrel::Task<> EnterAnimation(Game::UI::UIWindowContextData::Ptr showData, std::function<void()> onComplete) final;
    Ostrel::Task<> ExitAnimation(Game::UI::UIWindowContextData::Ptr hideData, std::function<void()> onComplete) final;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    FadeInOutWindow() = default;

private:
    Game::UI::Detail::AnimationTweens tweens_;
};
