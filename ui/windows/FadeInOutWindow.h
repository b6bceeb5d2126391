#pragma once

#include <functional>

#include "platform/engine/CanvasGroup.h"
#include "ui/core/BaseWindow.h"
#include "ui/core/IWindowAnimation.h"

// Base of windows whose canvas group fades in on a show and, with fadeOut, out on a hide.
// Without a canvas group both animations end at once.
//
// The fades target the canvas group, not the window: when the group (or the window with it)
// is destroyed mid-fade, the tween ends quietly and the completion action never runs; the
// task still completes after its wait.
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
};
