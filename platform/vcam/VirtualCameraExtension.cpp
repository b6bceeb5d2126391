/*
 * Ties an extension's enabling and disabling to the extension list of the VirtualCamera on the
 * same object; the base hook leaves the state unchanged.
 */
#include "platform/vcam/VirtualCameraExtension.h"

#include "platform/engine/SceneObject.h"
#include "platform/vcam/VirtualCamera.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(VirtualCameraExtension);

void VirtualCameraExtension::PostPipelineStage(VirtualCamera&, PipelineStage, CameraState&, float) {}

void VirtualCameraExtension::OnEnable() {
    // With no camera yet, nothing is joined; the camera's own OnEnable picks up live extensions.
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Join(Ref<VirtualCameraExtension>::From(this));
}

void VirtualCameraExtension::OnDisable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Leave(*this);
}

}  // namespace Ostrel
