/*
 * Resets scale and alpha when the window is shown and animates both when it is hidden. Both
 * directions reach the canvas group through the same lazily filled cache, and the enter's reset is
 * what gives the next exit its starting values.
 */
#include "ostrel/ui/windows/ScaleFadeOutWindow.h"

#include "ostrel/foundation/MethodExtensions.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "ostrel/ui/windows/detail/AnimationCompletion.h"
#include "ostrel/ui/windows/detail/AnimationDuration.h"

OSTREL_REGISTER_TYPE(Game::UI::ScaleFadeOutWindow);

namespace Game::UI {

// The lookup is repeated whenever the cached reference tests false, and a group is added only if
// the object has none. Callers therefore use the result without a null test.
const Ostrel::Ref<Ostrel::CanvasGroup>& ScaleFadeOutWindow::cg() {
    if (_cg) return _cg;
    _cg = GetSceneObject()->GetComponent<Ostrel::CanvasGroup>();
    if (!_cg) _cg = GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
    return _cg;
}

Ostrel::Task<> ScaleFadeOutWindow::EnterAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    tweens_.KillLeft();
    GetTransform()->SetLocalScale(Ostrel::Vector3::One());
    cg()->alpha = 1;
    co_await Ostrel::Async::DelayFrame(1);
    // There is no tween on the enter to carry the action, so it runs here after the frame's wait;
    // an empty one is skipped.
    if (onComplete) onComplete();
}

Ostrel::Task<> ScaleFadeOutWindow::ExitAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    const Detail::AnimationCompletion done(std::move(onComplete));
    // An absolute scale, not a factor: 1.2 means (1.2, 1.2, 1.2) whatever the present scale is.
    const Ostrel::Vector3 grown{toScale, toScale, toScale};
    if (!Detail::UsableDuration(*this, "scaleTime", scaleTime)) {
        cg()->alpha = 0;
        GetTransform()->SetLocalScale(grown);
        done.Run();
        co_return;
    }
    tweens_.Keep(Ostrel::Tweens::Alpha(cg(), 0, scaleTime));
    // Both tweens last scaleTime; the growth is the one that carries the action.
    done.CarriedBy(tweens_.Keep(Ostrel::Tweens::LocalScale(GetTransform(), grown, scaleTime)));
    co_await Ostrel::Async::Delay(MethodExtensions::FromSecondToMillisecond(scaleTime));
}

void ScaleFadeOutWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("toScale", toScale);
    visitor.Field("scaleTime", scaleTime);
    // The cache is listed too, so that teardown clears it.
    visitor.Field("_cg", _cg);
}

}  // namespace Game::UI
