#pragma once

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

class VirtualCamera;

// Sits on a camera's scene object and, in every frame's end phase (after the updates, task
// waits, tweens and routines that move things), runs the active virtual camera and copies
// its position, rotation and orthographic size onto the camera.
class VirtualCameraDriver : public Component {
    OSTREL_OBJECT(VirtualCameraDriver, Component)

public:
    VirtualCameraDriver() = default;

    // Runs the pipeline on unscaled frame time.
    bool ignoreTimeScale = false;

    // The live virtual camera with the highest priority (the one enabled last on a tie), or
    // none. The reference is valid until a virtual camera goes live or stops: copy it to
    // keep it.
    static const Ref<VirtualCamera>& ActiveVirtualCamera();

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnFrameEnd() override;
    void OnDestroy() override;

private:
    Ref<Camera> camera_;
    Ref<Transform> transform_;
};

}  // namespace Ostrel
