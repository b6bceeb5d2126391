#include "ostrel/platform/vcam/CameraNoise.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(CameraNoise);

void CameraNoise::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("profile", profile);
    visitor.Field("amplitudeGain", amplitudeGain);
    visitor.Field("frequencyGain", frequencyGain);
}

void CameraNoise::MutateState(const VirtualCamera&, CameraState& state, float deltaTime) {
    // The clock in a local: the sine waits on it, and a reload of the stored field would
    // lengthen that wait.
    double time = noiseTime_;
    if (deltaTime > 0) {
        time += static_cast<double>(deltaTime) * frequencyGain;
        noiseTime_ = time;
    }
    const NoiseProfile* shape = profile.Get();
    if (shape == nullptr || amplitudeGain == 0) return;
    const Vector3 offset = shape->PositionAt(time) * amplitudeGain;
    const bool turned = !(state.rawOrientation == Quaternion::Identity());
    state.positionCorrection += turned ? state.rawOrientation * offset : offset;
    if (!shape->roll.empty()) {
        state.orientationCorrection =
            state.orientationCorrection * Quaternion::Euler(0, 0, shape->RollAt(time) * amplitudeGain);
    }
}

}  // namespace Ostrel
