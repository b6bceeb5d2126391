/*
 * Flattens typed values, getters and setters into one TweenRequest and hands it to the
 * TweenManager that is current at the call. Store turns a value into at most four floats, at once
 * for the end and, through the wrapped getter, later for the start. Field tweens skip getter and
 * setter and pass an address with its kind instead. Nothing is kept here, so the remaining calls
 * simply forward to the current manager as well.
 */
#include "ostrel/platform/tween/Tweens.h"

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/tween/TweenManager.h"

namespace Ostrel::Tweens {

namespace {

void Store(float* out, float v) { out[0] = v; }
void Store(float* out, Vector2 v) {
    out[0] = v.x;
    out[1] = v.y;
}
void Store(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void Store(float* out, Vector4 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}
void Store(float* out, Color v) {
    out[0] = v.r;
    out[1] = v.g;
    out[2] = v.b;
    out[3] = v.a;
}

// T must be one of the five value types of TweenSetter, or the setter does not fit the variant.
template <class T>
Tween Start(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, Ref<Object> target,
            bool punch = false, int vibrato = 10, float elasticity = 1) {
    TweenRequest request;
    request.setter = std::move(setter);
    // Wrapping an empty getter would give a non-empty function that throws std::bad_function_call
    // when called, so an empty one is left out.
    if (getter) request.getter = [get = std::move(getter)](float* out) { Store(out, get()); };
    Store(request.end, end);
    request.duration = duration;
    request.target = std::move(target);
    request.punch = punch;
    request.vibrato = vibrato;
    request.elasticity = elasticity;
    return TweenManager::Current().Start(std::move(request));
}

}  // namespace

namespace Detail {

Tween StartField(Ref<Object> owner, void* field, TweenFieldKind kind, const float* end, float duration) {
    TweenRequest request;
    request.field = field;
    request.fieldKind = kind;
    // Any kind but the two vectors copies one float, so end must hold at least one; a Vector2 end
    // of (3, 4) gives {3, 4, 0, 0}.
    const int count = kind == TweenFieldKind::Vector3 ? 3 : (kind == TweenFieldKind::Vector2 ? 2 : 1);
    for (int i = 0; i < count; ++i) request.end[i] = end[i];
    request.duration = duration;
    request.target = std::move(owner);
    return TweenManager::Current().Start(std::move(request));
}

}  // namespace Detail

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
         Ref<Object> target) {
    return Start<float>(std::move(getter), std::move(setter), end, duration, std::move(target));
}
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
         Ref<Object> target) {
    return Start<Vector2>(std::move(getter), std::move(setter), end, duration, std::move(target));
}
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
         Ref<Object> target) {
    return Start<Vector3>(std::move(getter), std::move(setter), end, duration, std::move(target));
}
Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration,
         Ref<Object> target) {
    return Start<Vector4>(std::move(getter), std::move(setter), end, duration, std::move(target));
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
         Ref<Object> target) {
    return Start<Color>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

// The punch is a displacement, not a destination: with a start of (1, 0, 0), a punch of (0, 2, 0)
// swings along y and comes back to (1, 0, 0).
Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
            int vibrato, float elasticity, Ref<Object> target) {
    return Start<Vector3>(std::move(getter), std::move(setter), punch, duration, std::move(target), true, vibrato,
                          elasticity);
}

int Kill(const Ref<Object>& target, bool complete) {
    return TweenManager::Current().KillTarget(target.Raw(), complete);
}
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
bool IsTweening(const Ref<Object>& target) { return TweenManager::Current().IsTweening(target.Raw()); }
int ActiveCount() { return TweenManager::Current().ActiveCount(); }
Ease DefaultEase() { return TweenManager::Current().DefaultEase(); }
void SetDefaultEase(Ease ease) { TweenManager::Current().SetDefaultEase(ease); }

}  // namespace Ostrel::Tweens
