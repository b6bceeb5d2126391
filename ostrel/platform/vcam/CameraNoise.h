#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/vcam/NoiseProfile.h"
#include "ostrel/platform/vcam/PipelineComponent.h"

namespace Ostrel {

// Noise stage: shakes the driven camera by its profile, scaled by the gains. The shake is a
// correction on top of the camera's own position, so the virtual camera's transform stays
// put. Its clock runs with the frame time times frequencyGain. Final, with its stage inline:
// the virtual camera calls it directly, without a dispatch.
class CameraNoise final : public PipelineComponent {
    OSTREL_OBJECT(CameraNoise, PipelineComponent)

public:
    CameraNoise() = default;

    Ref<NoiseProfile> profile;
    // Scales the offsets; 0 holds the camera still while the clock runs on.
    float amplitudeGain = 1;
    float frequencyGain = 1;

    // Seconds on the noise clock.
    double NoiseTime() const { return noiseTime_; }

    PipelineStage Stage() const override { return PipelineStage::Noise; }
    void MutateState(const VirtualCamera& vcam, CameraState& state, float deltaTime) override;

    // The stage for a pipeline where it is the only one that corrects and the camera is not
    // turned: runs the clock on, sets the corrections to the shake, and answers the state. Out
    // of line, so that a caller ending with it keeps nothing across the sine.
    [[gnu::noinline]] const CameraState& CorrectUnturned(CameraState& state, float deltaTime);

    void Reflect(FieldVisitor& visitor) override;

private:
    // One frame's shake: the offset along the camera's own axes and the roll in degrees, both
    // scaled by the amplitude gain; none without a profile or with the gain at 0. Plain
    // numbers with no flags beside them, so that the shake stays in registers.
    struct Shake {
        Vector3 offset;
        float roll = 0;
    };
    // Runs the clock on by the frame and takes the shake there.
    [[gnu::always_inline]] Shake Advance(float deltaTime);
    // Adds a shake on top of the camera, turned with it.
    [[gnu::always_inline]] static void Apply(const Shake& shake, CameraState& state);
    // The shake's offset turned with a camera of that orientation.
    static Vector3 Offset(const Shake& shake, const Quaternion& orientation) {
        // An unrotated camera (the usual 2D case) needs no turning.
        return CameraState::IsIdentity(orientation) ? shake.offset : orientation * shake.offset;
    }
    // Out of line: most shakes do not roll, and it keeps the usual case short.
    [[gnu::noinline]] static void Roll(float degrees, CameraState& state);

    double noiseTime_ = 0;
};

inline CameraNoise::Shake CameraNoise::Advance(float deltaTime) {
    // The clock in a local: the sine waits on it, and a reload of the stored field would
    // lengthen that wait.
    double time = noiseTime_;
    if (deltaTime > 0) {
        time += static_cast<double>(deltaTime) * frequencyGain;
        noiseTime_ = time;
    }
    const NoiseProfile* shape = profile.Get();
    if (shape == nullptr || amplitudeGain == 0) return {};
    const NoiseProfile::Sample sample = shape->At(time);
    // Read again after the sine rather than kept across it.
    const float gain = amplitudeGain;
    return {sample.position * gain, sample.roll * gain};
}

inline void CameraNoise::Apply(const Shake& shake, CameraState& state) {
    state.positionCorrection += Offset(shake, state.rawOrientation);
    // A roll of 0 turns by nothing.
    if (shake.roll != 0) Roll(shake.roll, state);
}

inline void CameraNoise::MutateState(const VirtualCamera&, CameraState& state, float deltaTime) {
    Apply(Advance(deltaTime), state);
}

}  // namespace Ostrel
