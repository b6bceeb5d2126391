/*
 * Shrinks a transform on press and grows it back on release, with one tween handle for each
 * direction. Starting one direction first kills the other's tween, so that the two do not pull on
 * the same scale. Pointer events and the simulated click take the same steps: fill unset targets,
 * ask the gate, drop the opposite tween, start the new one.
 */
#include "ostrel/ui/widgets/ButtonClickScale.h"

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/tween/TransformTweens.h"

OSTREL_REGISTER_TYPE(ButtonClickScale);

void ButtonClickScale::OnFirstFrame() { FillUnsetTargets(); }

void ButtonClickScale::FillUnsetTargets() {
    if (!scaleTar) scaleTar = GetTransform();
    if (!btn) btn = GetComponent<Ostrel::Button>();
}

// Both tweens end with the component, because their completion callbacks reach back into it.
void ButtonClickScale::OnDestroy() {
    scaleDownT.Kill();
    scaleUpT.Kill();
}

void ButtonClickScale::OnPointerDown(Ostrel::PointerEventData&) { Press(); }

void ButtonClickScale::OnPointerUp(Ostrel::PointerEventData&) { Release(); }

void ButtonClickScale::SimulateClick() {
    FillUnsetTargets();
    if (!Gate()) return;
    scaleUpT.Kill();
    scaleUpT = {};
    const auto self = Ostrel::Ref<ButtonClickScale>::From(this);
    // The release waits for the shrink to complete, so with the default time a simulated click
    // takes 0.2 s down and then 0.2 s up.
    scaleDownT = ScaleTo(clickDownScale).OnComplete([self] {
        if (self) self->Release();
    });
}

// A missing button counts as open, so the effect also works on an object without one.
bool ButtonClickScale::Gate() const { return !btn || btn->interactable; }

void ButtonClickScale::Press() {
    FillUnsetTargets();
    if (!Gate()) return;
    scaleUpT.Kill();
    scaleUpT = {};
    const auto self = Ostrel::Ref<ButtonClickScale>::From(this);
    scaleDownT = ScaleTo(clickDownScale).OnComplete([self] { self.Raw()->scaleDownT = {}; });
}

void ButtonClickScale::Release() {
    FillUnsetTargets();
    if (!Gate()) return;
    scaleDownT.Kill();
    scaleDownT = {};
    const auto self = Ostrel::Ref<ButtonClickScale>::From(this);
    scaleUpT = ScaleTo(normalScale).OnComplete([self] { self.Raw()->scaleUpT = {}; });
    if (clickParticle) clickParticle->Play();
}

// One factor serves all three axes: 0.9 becomes the local scale (0.9, 0.9, 0.9).
Ostrel::Tween ButtonClickScale::ScaleTo(float scale) {
    if (!scaleTar) throw Ostrel::NullReferenceError("ButtonClickScale.scaleTar is not set");
    Ostrel::Tween tween = Ostrel::Tweens::LocalScale(scaleTar, {scale, scale, scale}, tweenTime);
    tween.SetUnscaled();
    return tween;
}

void ButtonClickScale::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("normalScale", normalScale);
    visitor.Field("clickDownScale", clickDownScale);
    visitor.Field("tweenTime", tweenTime);
    visitor.Field("clickParticle", clickParticle);
    visitor.Field("scaleTar", scaleTar);
    visitor.Field("btn", btn);
}
