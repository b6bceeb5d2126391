#include "ostrel/platform/vcam/FollowFraming.h"

#include <cmath>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(FollowFraming);

namespace {

// ln(100): after `damping` seconds 1 % of the gap is left.
constexpr float dampingRate = 4.60517019f;

float Damp(float from, float to, float damping, float deltaTime) {
    if (damping <= 0 || deltaTime < 0) return to;
    return from + (to - from) * (1 - std::exp(-dampingRate * deltaTime / damping));
}

}  // namespace

void FollowFraming::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("screenX", screenX);
    visitor.Field("screenY", screenY);
    visitor.Field("cameraDistance", cameraDistance);
    visitor.Field("damping", damping);
}

Vector3 FollowFraming::FramedPosition(Vector3 target, const Lens& lens) const {
    const float viewHeight = 2 * lens.orthographicSize;
    const float viewWidth = viewHeight * lens.aspect;
    return {target.x - (screenX - 0.5f) * viewWidth, target.y + (screenY - 0.5f) * viewHeight,
            target.z - cameraDistance};
}

void FollowFraming::MutateState(const VirtualCamera& vcam, CameraState& state, float deltaTime) {
    const Transform* target = vcam.follow.Get();
    if (target == nullptr) return;
    // The framing offsets are taken in the camera's own axes; an unrotated camera (the
    // usual 2D case) needs no turning there and back.
    const bool turned = !(state.rawOrientation == Quaternion::Identity());
    const Quaternion toCamera = state.rawOrientation.Inverse();
    const Vector3 targetInView = turned ? toCamera * target->Position() : target->Position();
    const Vector3 wanted = FramedPosition(targetInView, state.lens);
    const Vector3 from = turned ? toCamera * state.rawPosition : state.rawPosition;
    const Vector3 placed{Damp(from.x, wanted.x, damping.x, deltaTime), Damp(from.y, wanted.y, damping.y, deltaTime),
                         Damp(from.z, wanted.z, damping.z, deltaTime)};
    state.rawPosition = turned ? state.rawOrientation * placed : placed;
}

}  // namespace Ostrel
