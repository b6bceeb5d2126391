#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/vcam/CameraState.h"

namespace Ostrel {

class VirtualCamera;

// Adjusts a virtual camera's state after its pipeline stages. It sits on the virtual
// camera's scene object; while live it is called after every stage of that camera, the
// last call of a frame being the Finalize stage.
class VirtualCameraExtension : public Component {
    OSTREL_OBJECT(VirtualCameraExtension, Component)

public:
    VirtualCameraExtension() = default;

    virtual void PostPipelineStage(VirtualCamera& vcam, PipelineStage stage, CameraState& state, float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Ostrel
