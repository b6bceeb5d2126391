#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/vcam/NoiseProfile.h"
#include "ostrel/platform/vcam/PipelineComponent.h"

namespace Ostrel {

// Noise stage: shakes the driven camera by its profile, scaled by the gains. The shake is a
// correction on top of the camera's own position, so the virtual camera's transform stays
// put. Its clock runs with the frame time times frequencyGain.
class CameraNoise : public PipelineComponent {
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

    void Reflect(FieldVisitor& visitor) override;

private:
    double noiseTime_ = 0;
};

}  // namespace Ostrel
