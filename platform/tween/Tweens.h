#pragma once

#include <functional>

#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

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
// Tweens of a field of an engine object, written straight into it each frame (no setter is
// called). The tween holds the owner beside the field's address and tests it every frame:
// once the owner is destroyed the tween ends quietly, so the address never outlives it.
// The field must belong to owner; a missing owner or field is an error.
Tween To(Ref<Object> owner, float* field, float end, float duration);
Tween To(Ref<Object> owner, Vector2* field, Vector2 end, float duration);
Tween To(Ref<Object> owner, Vector3* field, Vector3 end, float duration);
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
