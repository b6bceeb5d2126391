/*
 * Builds tweens that animate a transform's position or local scale. The whole-vector shortcuts
 * hand a getter, a setter and the end value straight to To, while the single-axis ones go through
 * MoveAxis with a pair of accessors for local or world space. The transform is also passed as the
 * target, so its tweens can be found and killed through it.
 */
#include "ostrel/platform/tween/TransformTweens.h"

#include "ostrel/platform/tween/Tweens.h"

namespace Ostrel::Tweens {

namespace {

float AxisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Moves one axis of a position, keeping the other two as they are at each step.
template <class Get, class Set>
Tween MoveAxis(const Ref<Transform>& t, int axis, float end, float duration, Get get, Set set) {
    return To([t, axis, get] { return AxisOf(get(*t), axis); },
              [t, axis, get, set](float v) {
                  // Reading the position anew lets MoveX and MoveY run on one transform together:
                  // when one has set x to 3, the other writes y and puts the 3 back unchanged.
                  Vector3 p = get(*t);
                  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
                  set(*t, p);
              },
              end, duration, t);
}

// These give both spaces the same plain shape, so that MoveAxis can take either as its Get and
// Set.
Vector3 GetLocal(const Transform& t) { return t.LocalPosition(); }
void SetLocal(Transform& t, Vector3 p) { t.SetLocalPosition(p); }
Vector3 GetWorld(const Transform& t) { return t.Position(); }
void SetWorld(Transform& t, Vector3 p) { t.SetPosition(p); }

}  // namespace

Tween LocalScale(const Ref<Transform>& t, Vector3 end, float duration) {
    return To([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration, t);
}

Tween LocalMove(const Ref<Transform>& t, Vector3 end, float duration) {
    return To([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration, t);
}
Tween LocalMoveX(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 0, end, duration, GetLocal, SetLocal);
}
Tween LocalMoveY(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 1, end, duration, GetLocal, SetLocal);
}
Tween LocalMoveZ(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 2, end, duration, GetLocal, SetLocal);
}

Tween Move(const Ref<Transform>& t, Vector3 end, float duration) {
    return To([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration, t);
}
Tween MoveX(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 0, end, duration, GetWorld, SetWorld);
}
Tween MoveY(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 1, end, duration, GetWorld, SetWorld);
}
Tween MoveZ(const Ref<Transform>& t, float end, float duration) {
    return MoveAxis(t, 2, end, duration, GetWorld, SetWorld);
}

Tween PunchScale(const Ref<Transform>& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    // Here punch is an offset from the starting scale, not a scale to reach: from 1, a punch of
    // 0.2 swings about 1 and ends on 1.
    return Punch([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration, vibrato,
                 elasticity, t);
}

}  // namespace Ostrel::Tweens
