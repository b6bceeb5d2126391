/*
 * Ties a component's enabling and disabling to its membership in the pipeline of the VirtualCamera
 * on the same object.
 */
#include "platform/vcam/PipelineComponent.h"

#include "platform/engine/SceneObject.h"
#include "platform/vcam/VirtualCamera.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(PipelineComponent);

void PipelineComponent::MutateState(const VirtualCamera&, CameraState&, float) {}

void PipelineComponent::OnEnable() {
    // Without a camera here nothing is joined; a camera enabled later collects the live components
    // itself.
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Join(Ref<PipelineComponent>::From(this));
}

void PipelineComponent::OnDisable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Leave(*this);
}

}  // namespace Ostrel
