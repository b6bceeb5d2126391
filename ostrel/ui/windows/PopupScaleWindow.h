#pragma once

#include <functional>

#include "ostrel/platform/engine/Animator.h"
#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/windows/detail/AnimationTweens.h"

namespace Game::UI {

// Base of pop-up windows: on a show the content pops in (or the window's animator plays its
// "EnterWindow" state), optionally followed 2.5 s later by a delayed element; on a hide the
// close effect plays and, with isFadeScaleOut, the content grows while the canvas group fades.
// A mask click or the back key hides an unlocked window.
//
// Enter, tween path: the show's task ends at once (or after 3100 ms with delayShowBtn), while
// the completion action runs when the 0.4 s pop-in ends; every later show waits for the task.
//
// Each animation runs its completion action exactly once. The tweens target the content, the
// delayed element and the canvas group: when the one carrying the action is destroyed
// mid-animation (with the window or alone), its tween ends quietly and the action runs in the
// next frame's async phase. The animator path runs its action after a fixed wait, whatever
// became of the window (the manager's own completion skips a destroyed window). An enter first
// stops what is left of the window's earlier tweens (an exit's fade would leave it at alpha 0).
class PopupScaleWindow : public BaseWindow, public IWindowAnimation {
    OSTREL_OBJECT(PopupScaleWindow, BaseWindow)

public:
    Ostrel::Ref<Ostrel::Transform> content;
    float fromScale = 0.4f;
    float toScale = 1;
    float scaleTime = 0.4f;  // read by nothing: the pop-in always lasts 0.4 s
    Ostrel::Ease tweenEase = Ostrel::Ease::OutBounce;
    Ostrel::Ref<Ostrel::CanvasGroup> cg;
    bool isPlaySoundStartShow = true;  // read by nothing
    bool isFadeScaleOut = false;
    Ostrel::Ref<Ostrel::Transform> delayShowBtn;

    Ostrel::Task<> EnterAnimation(UIWindowContextData::Ptr showData, std::function<void()> onComplete) override;
    Ostrel::Task<> ExitAnimation(UIWindowContextData::Ptr hideData, std::function<void()> onComplete) override;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    PopupScaleWindow() = default;

    void OnClickBgMask() override;
    void OnAndroidBackDown() override;

    Ostrel::Ref<Ostrel::Animator> an;

private:
    Detail::AnimationTweens tweens_;
};

}  // namespace Game::UI
