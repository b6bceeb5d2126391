#include "ostrel/platform/vcam/PipelineComponent.h"

#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(PipelineComponent);

void PipelineComponent::MutateState(const VirtualCamera&, CameraState&, float) {}

void PipelineComponent::OnEnable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Join(Ref<PipelineComponent>::From(this));
}

void PipelineComponent::OnDisable() {
    if (const auto vcam = GetComponent<VirtualCamera>()) vcam->Leave(*this);
}

}  // namespace Ostrel
