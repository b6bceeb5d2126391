#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/Tween.h"

namespace Ostrel::Tweens {

// Shortcuts on a transform; each tween has the transform as its target.
Tween LocalScale(const Ref<Transform>& transform, Vector3 end, float duration);
Tween LocalMove(const Ref<Transform>& transform, Vector3 end, float duration);
Tween LocalMoveX(const Ref<Transform>& transform, float end, float duration);
Tween LocalMoveY(const Ref<Transform>& transform, float end, float duration);
Tween LocalMoveZ(const Ref<Transform>& transform, float end, float duration);
// World position.
Tween Move(const Ref<Transform>& transform, Vector3 end, float duration);
Tween MoveX(const Ref<Transform>& transform, float end, float duration);
Tween MoveY(const Ref<Transform>& transform, float end, float duration);
Tween MoveZ(const Ref<Transform>& transform, float end, float duration);
// Swings the local scale by punch and returns it to where it started.
Tween PunchScale(const Ref<Transform>& transform, Vector3 punch, float duration, int vibrato = 10,
                 float elasticity = 1);

}  // namespace Ostrel::Tweens
