/*
 * Resets the window's scale and alpha on a show and runs two tweens of equal length on a hide,
 * with the completion action on the scale tween. Both animations reach the alpha through cg(),
 * which finds or adds the canvas group and remembers it.
 */
#include "ui/windows/ScaleFadeOutWindow.h"

#include "foundation/MethodExtensions.h"
#include "platform/async/Async.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

OSTREL_REGISTER_TYPE(Game::UI::ScaleFadeOutWindow);

namespace Game::UI {

// The result refers to the member itself, so it must not be kept longer than the window lives.
const Ostrel::Ref<Ostrel::CanvasGroup>& ScaleFadeOutWindow::cg() {
    if (_cg) return _cg;
    _cg = GetSceneObject()->GetComponent<Ostrel::CanvasGroup>();
    if (!_cg) _cg = GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
    return _cg;
}

Ostrel::Task<> ScaleFadeOutWindow::EnterAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    // An exit leaves the window at toScale with alpha 0; without this reset a window shown again
    // would be enlarged and invisible.
    GetTransform()->SetLocalScale(Ostrel::Vector3::One());
    cg()->alpha = 1;
    co_await Ostrel::Async::DelayFrame(1);
    if (onComplete) onComplete();
}

Ostrel::Task<> ScaleFadeOutWindow::ExitAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    Ostrel::Tweens::Alpha(cg(), 0, scaleTime);
    auto grow = Ostrel::Tweens::LocalScale(GetTransform(), {toScale, toScale, toScale}, scaleTime);
    if (onComplete) grow.OnComplete(std::move(onComplete));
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
