#pragma once

#include <functional>

#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/windows/detail/AnimationTweens.h"

namespace Game::UI {

// Base of windows that appear at once and, on a hide, fade out while they grow to toScale.
// The canvas group is the one on the window's own object, added on first use when missing.
//
// The growth targets the window's own transform: a window destroyed mid-exit ends its tweens
// quietly, and its completion action runs in the next frame's async phase; the task still
// completes after its wait. An enter first stops what is left of an exit, whose last frame
// would otherwise leave a window shown right after its hide at alpha 0.
// A duration that is not a finite number of seconds above zero and at most a minute is refused
// with an error line, and the animation jumps to its end: its end values at once, the
// completion action at once, the task complete at once.
class ScaleFadeOutWindow : public BaseWindow, public IWindowAnimation {
    OSTREL_OBJECT(ScaleFadeOutWindow, BaseWindow)

public:
    float toScale = 1.2f;
    float scaleTime = 0.4f;

    // Scale and alpha back to 1, then one frame.
    Ostrel::Task<> EnterAnimation(UIWindowContextData::Ptr showData, std::function<void()> onComplete) override;
    // Alpha to 0 and scale to toScale over scaleTime; the completion action when the growth ends.
    Ostrel::Task<> ExitAnimation(UIWindowContextData::Ptr hideData, std::function<void()> onComplete) override;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    ScaleFadeOutWindow() = default;

private:
    const Ostrel::Ref<Ostrel::CanvasGroup>& cg();

    Ostrel::Ref<Ostrel::CanvasGroup> _cg;
    Detail::AnimationTweens tweens_;
};

}  // namespace Game::UI
