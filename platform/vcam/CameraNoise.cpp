/*
 * Adds sampled noise to a camera's position and roll corrections, leaving its raw orientation
 * untouched.
 */
#include "platform/vcam/CameraNoise.h"

#include "platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(CameraNoise);

void CameraNoise::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("profile", profile);
    visitor.Field("amplitudeGain", amplitudeGain);
    visitor.Field("frequencyGain", frequencyGain);
}

void CameraNoise::MutateState(const VirtualCamera&, CameraState& state, float deltaTime) {
    // The gain scales each step, not the total, so changing it alters the speed without a jump. A
    // zero or negative delta holds the clock, yet the current offset still applies.
    if (deltaTime > 0) noiseTime_ += static_cast<double>(deltaTime) * frequencyGain;
    const NoiseProfile* shape = profile.Get();
    if (shape == nullptr || amplitudeGain == 0) return;
    const Vector3 offset = shape->PositionAt(noiseTime_) * amplitudeGain;
    const bool turned = !(state.rawOrientation == Quaternion::Identity());
    // The offset is in the camera's own axes, so it is rotated into the raw orientation.
    state.positionCorrection += turned ? state.rawOrientation * offset : offset;
    if (!shape->roll.empty()) {
        state.orientationCorrection =
            state.orientationCorrection * Quaternion::Euler(0, 0, shape->RollAt(noiseTime_) * amplitudeGain);
    }
}

}  // namespace Ostrel
