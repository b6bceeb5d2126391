#pragma once

#include <concepts>
#include <functional>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/platform/tween/Tween.h"
#include "ostrel/platform/tween/TweenManager.h"

namespace Ostrel::Tweens {

// Tweens of a value reached through a getter and a setter, on the current player. The
// start value is read when the tween starts (after its delay); with a target, the tween
// ends quietly, without callbacks, once the target is destroyed, and Kill(target) finds it.
// New tweens use the default ease, scaled time, one cycle, no delay and are killed
// automatically when complete.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
         Ref<Object> target = nullptr);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
         Ref<Object> target = nullptr);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
         Ref<Object> target = nullptr);
Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration,
         Ref<Object> target = nullptr);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
         Ref<Object> target = nullptr);
namespace Detail {
Tween StartField(Ref<Object> owner, void* field, TweenFieldKind kind, const float* end, float duration);
template <class Owner, class Declaring, class T>
void* FieldOf(const Ref<Owner>& owner, T Declaring::*field) {
    if (owner.Raw() == nullptr) throw EngineError("a field tween needs the object that owns the field");
    if (field == nullptr) throw EngineError("a field tween needs the field");
    return &(owner.Raw()->*field);
}
}  // namespace Detail

// Tweens of a field of an engine object, named as a member (`&Gauge::level`) and written
// straight into the owner each frame (no setter is called). The field is inside the owner, and
// the tween holds the owner and tests it every frame: once the owner is destroyed the tween
// ends quietly, so the address never outlives it. A missing owner or field is an error.
template <class Owner, class Declaring>
requires std::derived_from<Owner, Declaring> && std::derived_from<Owner, Object> Tween To(const Ref<Owner>& owner,
                                                                                          float Declaring::*field,
                                                                                          float end, float duration) {
    return Detail::StartField(owner, Detail::FieldOf(owner, field), TweenFieldKind::Float, &end, duration);
}
template <class Owner, class Declaring>
requires std::derived_from<Owner, Declaring> && std::derived_from<Owner, Object> Tween To(const Ref<Owner>& owner,
                                                                                          Vector2 Declaring::*field,
                                                                                          Vector2 end, float duration) {
    const float values[] = {end.x, end.y};
    return Detail::StartField(owner, Detail::FieldOf(owner, field), TweenFieldKind::Vector2, values, duration);
}
template <class Owner, class Declaring>
requires std::derived_from<Owner, Declaring> && std::derived_from<Owner, Object> Tween To(const Ref<Owner>& owner,
                                                                                          Vector3 Declaring::*field,
                                                                                          Vector3 end, float duration) {
    const float values[] = {end.x, end.y, end.z};
    return Detail::StartField(owner, Detail::FieldOf(owner, field), TweenFieldKind::Vector3, values, duration);
}
// Swings the value by punch around its start and brings it back: vibrato swings, the
// backward ones scaled by elasticity (0..1).
Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
            int vibrato = 10, float elasticity = 1, Ref<Object> target = nullptr);

// Kills every tween on target (with complete: each jumps to its end and runs its
// callback first); answers how many.
int Kill(const Ref<Object>& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Ref<Object>& target);
int ActiveCount();

// The ease of tweens started from now on; OutQuad unless set otherwise.
Ease DefaultEase();
void SetDefaultEase(Ease ease);

}  // namespace Ostrel::Tweens
