/*
 * Places the camera when it is turned or damped, the case MutateState does not handle inline, by
 * working in the camera's own axes and turning the result back.
 */
#include "ostrel/platform/vcam/FollowFraming.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(FollowFraming);

void FollowFraming::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("screenX", screenX);
    visitor.Field("screenY", screenY);
    visitor.Field("cameraDistance", cameraDistance);
    visitor.Field("damping", damping);
}

void FollowFraming::PlaceTurnedOrDamped(Vector3 target, CameraState& state, float deltaTime) const {
    // The framing offsets are taken in the camera's own axes.
    const bool turned = !(state.rawOrientation == Quaternion::Identity());
    const Quaternion toCamera = state.rawOrientation.Inverse();
    const Vector3 wanted = FramedPosition(turned ? toCamera * target : target, state.lens);
    const Vector3 from = turned ? toCamera * state.rawPosition : state.rawPosition;
    // With damping 1, a frame of 0.5 s closes about 90 % of the gap: from 0 towards 10 gives 9. An
    // axis with damping 0 lands on wanted at once.
    const Vector3 placed{Damp(from.x, wanted.x, damping.x, deltaTime), Damp(from.y, wanted.y, damping.y, deltaTime),
                         Damp(from.z, wanted.z, damping.z, deltaTime)};
    state.rawPosition = turned ? state.rawOrientation * placed : placed;
}

}  // namespace Ostrel
