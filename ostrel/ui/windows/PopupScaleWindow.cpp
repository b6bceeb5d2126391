/*
 * Brings a pop-up in by one of two paths, chosen by whether an animator is found: the animator
 * path ends after a fixed wait, the tween path lets the pop-in tween carry the completion action.
 * The exit silences the animator first and then either ends at once or grows and fades the
 * content. Mask clicks and the back key lead to the same hide, which a locked window ignores.
 */
#include "ostrel/ui/windows/PopupScaleWindow.h"

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "ostrel/sound/SoundMgr.h"
#include "ostrel/ui/windows/detail/AnimationCompletion.h"

OSTREL_REGISTER_TYPE(Game::UI::PopupScaleWindow);

namespace Game::UI {

namespace {
constexpr float PopInTime = 0.4f;
constexpr int AnimatorEnterMs = 1200;
constexpr float DelayedElementDelay = 2.5f;
constexpr float DelayedElementTime = 0.6f;
// The delay and the time of the delayed element together, 2.5 s + 0.6 s, in milliseconds; the
// three values have to change together.
constexpr int DelayedElementMs = 3100;
constexpr float GrowOutScale = 1.2f;
constexpr float GrowOutTime = 0.2f;
// GrowOutTime in milliseconds; the task's wait and the exit tweens stay in step only while both
// agree.
constexpr int GrowOutMs = 200;

Ostrel::Vector3 Uniform(float s) { return {s, s, s}; }
}  // namespace

Ostrel::Task<> PopupScaleWindow::EnterAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    tweens_.KillLeft();
    const Detail::AnimationCompletion done(std::move(onComplete));
    // An earlier exit fade ends at alpha 0, and neither path below touches the alpha.
    if (cg) cg->alpha = 1;
    const Ostrel::Ref<Ostrel::Transform> target = content ? content : GetTransform();
    // Looked up only while the field is empty, then kept for later shows.
    if (!an) an = GetSceneObject()->GetComponent<Ostrel::Animator>();
    if (an) {
        // A previous grow-out leaves the content at 1.2, so the scale is reset before the state
        // plays.
        target->SetLocalScale(Ostrel::Vector3::One());
        an->SetEnabled(true);
        an->Play("EnterWindow", 0, 0);
        co_await Ostrel::Async::Delay(AnimatorEnterMs);
        // No tween exists on this path to carry the action, so it is run directly after the wait.
        done.Run();
        co_return;
    }
    target->SetLocalScale(Uniform(fromScale));
    auto popIn = tweens_.Keep(Ostrel::Tweens::LocalScale(target, Uniform(toScale), PopInTime));
    popIn.SetEase(tweenEase);
    done.CarriedBy(popIn);
    if (delayShowBtn) {
        // Scaled to nothing now, since its own tween does not begin for 2.5 s and the element
        // would stand there at its old size until then.
        delayShowBtn->SetLocalScale(Ostrel::Vector3::Zero());
        tweens_.Keep(Ostrel::Tweens::LocalScale(delayShowBtn, Ostrel::Vector3::One(), DelayedElementTime))
            .SetEase(Ostrel::Ease::OutBack)
            .SetDelay(DelayedElementDelay);
        co_await Ostrel::Async::Delay(DelayedElementMs);
    }
}

Ostrel::Task<> PopupScaleWindow::ExitAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    const Detail::AnimationCompletion done(std::move(onComplete));
    // A destroyed sound manager answers none: the hide goes on without the effect.
    if (const auto& sound = SoundMgr::Instance()) sound->PlaySound("UI_Close");
    if (const auto animator = GetSceneObject()->GetComponent<Ostrel::Animator>()) animator->SetEnabled(false);
    // Unlike the enter, the exit does not fall back to the window's own transform: without a
    // content there is nothing to grow.
    if (!isFadeScaleOut || !content) {
        done.Run();
        co_return;
    }
    if (!cg) {
        Ostrel::Log::Error("canvasgroup null error");
        done.Run();
        co_return;
    }
    tweens_.Keep(Ostrel::Tweens::LocalScale(content, Uniform(GrowOutScale), GrowOutTime));
    // Growth and fade both last 0.2 s, so either could mark the end; the fade carries the action.
    done.CarriedBy(tweens_.Keep(Ostrel::Tweens::Alpha(cg, 0, GrowOutTime)));
    co_await Ostrel::Async::Delay(GrowOutMs);
}

void PopupScaleWindow::OnClickBgMask() {
    if (!IsLock()) Hide(true);
}

void PopupScaleWindow::OnAndroidBackDown() {
    if (!IsLock()) Hide(true);
}

void PopupScaleWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("content", content);
    visitor.Field("fromScale", fromScale);
    visitor.Field("toScale", toScale);
    visitor.Field("scaleTime", scaleTime);
    visitor.Field("tweenEase", tweenEase);
    visitor.Field("cg", cg);
    visitor.Field("isPlaySoundStartShow", isPlaySoundStartShow);
    visitor.Field("isFadeScaleOut", isFadeScaleOut);
    visitor.Field("delayShowBtn", delayShowBtn);
    visitor.Field("an", an);
}

}  // namespace Game::UI
