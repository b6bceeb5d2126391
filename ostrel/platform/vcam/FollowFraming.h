#pragma once

#include "ostrel/platform/vcam/PipelineComponent.h"

namespace Ostrel {

// Body stage: places the camera so that its follow target appears at a fixed point of the
// view, at a fixed distance in front of it. Screen fractions run from the left edge (x 0)
// to the right (x 1), and from the top edge (y 0) down to the bottom (y 1); (0.5, 0.5) is
// the centre. A larger screenY shows the target lower and more of the world above it.
class FollowFraming : public PipelineComponent {
    OSTREL_OBJECT(FollowFraming, PipelineComponent)

public:
    FollowFraming() = default;

    float screenX = 0.5f;
    float screenY = 0.5f;
    // How far the camera stays behind the target along its view axis (z).
    float cameraDistance = 10;
    // Seconds the camera takes to close 99 % of a gap, per axis; 0 follows rigidly.
    Vector3 damping{0, 0, 0};

    PipelineStage Stage() const override { return PipelineStage::Body; }
    void MutateState(const VirtualCamera& vcam, CameraState& state, float deltaTime) override;

    // Where the camera goes to frame target exactly, with no damping.
    Vector3 FramedPosition(Vector3 target, const Lens& lens) const;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
