#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/vcam/CameraState.h"

namespace Ostrel {

class VirtualCamera;

// A step of a virtual camera's pipeline (following, noise), carried by the virtual
// camera's own scene object. The camera runs the live ones in stage order each frame.
class PipelineComponent : public Component {
    OSTREL_OBJECT(PipelineComponent, Component)

public:
    PipelineComponent() = default;

    virtual PipelineStage Stage() const { return PipelineStage::Body; }
    // Changes the state for this frame; deltaTime is negative when there is no previous frame
    // to smooth from.
    virtual void MutateState(const VirtualCamera& vcam, CameraState& state, float deltaTime);

protected:
    // Joins the virtual camera of the same object, so that it runs without a lookup per frame.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Ostrel
