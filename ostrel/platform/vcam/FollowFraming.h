#pragma once

#include <cmath>

#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/vcam/PipelineComponent.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

// Body stage: places the camera so that its follow target appears at a fixed point of the
// view, at a fixed distance in front of it. Screen fractions run from the left edge (x 0)
// to the right (x 1), and from the top edge (y 0) down to the bottom (y 1); (0.5, 0.5) is
// the centre. A larger screenY shows the target lower and more of the world above it.
// Final, with its stage inline: the virtual camera calls it directly, without a dispatch.
class FollowFraming final : public PipelineComponent {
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
    Vector3 FramedPosition(Vector3 target, const Lens& lens) const {
        const float viewHeight = 2 * lens.orthographicSize;
        const float viewWidth = viewHeight * lens.aspect;
        return {target.x - (screenX - 0.5f) * viewWidth, target.y + (screenY - 0.5f) * viewHeight,
                target.z - cameraDistance};
    }

    // No damping this frame: the first frame snaps.
    bool PlacesRigidly(float deltaTime) const {
        return deltaTime < 0 || (damping.x <= 0 && damping.y <= 0 && damping.z <= 0);
    }

    void Reflect(FieldVisitor& visitor) override;

private:
    // Out of line: it keeps the usual case short.
    [[gnu::noinline]] void PlaceTurnedOrDamped(Vector3 target, CameraState& state, float deltaTime) const;

    static float Damp(float from, float to, float damping, float deltaTime) {
        // ln(100): after `damping` seconds 1 % of the gap is left.
        constexpr float rate = 4.60517019f;
        if (damping <= 0 || deltaTime < 0) return to;
        return from + (to - from) * (1 - std::exp(-rate * deltaTime / damping));
    }
};

inline void FollowFraming::MutateState(const VirtualCamera& vcam, CameraState& state, float deltaTime) {
    const Transform* target = vcam.follow.Get();
    if (target == nullptr) return;
    // An unrotated camera (the usual 2D case) needs no turning into its own axes and back.
    if (PlacesRigidly(deltaTime) && CameraState::IsIdentity(state.rawOrientation)) [[likely]] {
        state.rawPosition = FramedPosition(target->Position(), state.lens);
    } else {
        PlaceTurnedOrDamped(target->Position(), state, deltaTime);
    }
}

}  // namespace Ostrel
