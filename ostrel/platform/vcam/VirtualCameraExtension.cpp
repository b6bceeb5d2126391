#include "ostrel/platform/vcam/VirtualCameraExtension.h"

#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(VirtualCameraExtension);

void VirtualCameraExtension::PostPipelineStage(VirtualCamera&, PipelineStage, CameraState&, float) {}

void VirtualCameraExtension::OnEnable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Join(Ref<VirtualCameraExtension>::From(this));
}

void VirtualCameraExtension::OnDisable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Leave(*this);
}

}  // namespace Ostrel
