/*
 * Holds the out-of-line parts of the noise stage: field reflection, the shortcut for an unturned
 * camera, and the roll that both it and Apply share.
 */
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

const CameraState& CameraNoise::CorrectUnturned(CameraState& state, float deltaTime) {
    const Shake shake = Advance(deltaTime);
    // Assigned, where Apply adds: an earlier position correction would be lost.
    CameraState::Store(state.positionCorrection, shake.offset);
    if (shake.roll != 0) Roll(shake.roll, state);
    return state;
}

void CameraNoise::Roll(float degrees, CameraState& state) {
    // Multiplying on the right rolls about the already corrected view axis.
    state.orientationCorrection = state.orientationCorrection * Quaternion::Euler(0, 0, degrees);
}

}  // namespace Ostrel
