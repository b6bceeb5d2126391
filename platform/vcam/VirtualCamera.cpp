/*
 * Runs a virtual camera's pipeline and keeps the lists of parts that take part in it. Components
 * and extensions join and leave as they go live or stop, and enabling the camera collects those
 * that were live before it. A frame's run builds a fresh state from the transform, passes it
 * through components and extensions stage by stage, then writes the raw pose back and stores the
 * state. The hasPrevious_ flag decides whether a run may smooth from the pose before it.
 */
#include "platform/vcam/VirtualCamera.h"

#include <algorithm>

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vcam/PipelineComponent.h"
#include "platform/vcam/VirtualCameraExtension.h"
#include "platform/vcam/detail/VirtualCameraRegistry.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(VirtualCamera);

void VirtualCamera::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("follow", follow);
    visitor.Field("lens.orthographicSize", lens.orthographicSize);
    visitor.Field("priority", priority);
}

void VirtualCamera::OnEnable() {
    // Parts that went live before this camera did join it now.
    const auto object = GetSceneObject();
    for (const auto& component : object->GetComponents<PipelineComponent>()) {
        if (component->IsActiveAndEnabled()) Join(component);
    }
    for (const auto& extension : object->GetComponents<VirtualCameraExtension>()) {
        if (extension->IsActiveAndEnabled()) Join(extension);
    }
    // Makes the first run after each enabling snap, so the camera does not glide in from a pose
    // left over from before it was disabled.
    hasPrevious_ = false;
    transform_ = GetTransform();
    VirtualCameraRegistry::Current().Add(Ref<VirtualCamera>::From(this));
}

// The joined parts stay listed while the camera is off; when OnEnable meets them again, Join skips
// the duplicates.
void VirtualCamera::OnDisable() { VirtualCameraRegistry::Current().Remove(*this); }

void VirtualCamera::OnDestroy() {
    components_.clear();
    extensions_.clear();
    transform_.Reset();
}

void VirtualCamera::Join(const Ref<PipelineComponent>& component) {
    const auto same = [&](const StageEntry& e) { return e.component == component; };
    if (std::find_if(components_.begin(), components_.end(), same) != components_.end()) return;
    const PipelineStage stage = component->Stage();
    const auto after =
        std::find_if(components_.begin(), components_.end(), [&](const StageEntry& e) { return stage < e.stage; });
    // Inserted before the first entry of a later stage, so equal stages keep their joining order:
    // Aim joining {Body, Noise} gives {Body, Aim, Noise}. The stage is read once, on joining, and
    // the order relies on that stored value.
    components_.insert(after, StageEntry{component, stage});
}

void VirtualCamera::Leave(const PipelineComponent& component) {
    std::erase_if(components_, [&](const StageEntry& e) { return e.component.Raw() == &component; });
}

void VirtualCamera::Join(const Ref<VirtualCameraExtension>& extension) {
    if (std::find(extensions_.begin(), extensions_.end(), extension) == extensions_.end()) {
        extensions_.push_back(extension);
    }
}

void VirtualCamera::Leave(const VirtualCameraExtension& extension) {
    std::erase_if(extensions_, [&](const auto& e) { return e.Raw() == &extension; });
}

void VirtualCamera::ForcePosition(Vector3 position, Quaternion rotation) {
    const auto transform = GetTransform();
    transform->SetPosition(position);
    transform->SetRotation(rotation);
    // Counts the forced pose as a previous frame; otherwise the next run would get a negative
    // frame time and snap to the target instead of smoothing from here.
    hasPrevious_ = true;
}

void VirtualCamera::RunExtensions(PipelineStage stage, CameraState& state, float deltaTime) {
    if (extensions_.empty()) return;
    // By index: a hook may add or remove extensions.
    for (std::size_t i = 0; i < extensions_.size(); ++i) {
        if (auto* extension = extensions_[i].Get()) extension->PostPipelineStage(*this, stage, state, deltaTime);
    }
}

const CameraState& VirtualCamera::UpdateState(float deltaTime, float aspect) {
    const long long frame = Time::FrameCount();
    if (frame == updatedFrame_) return state_;
    // Marked before the run, so a hook that calls UpdateState again gets the last finished state
    // instead of starting the pipeline anew.
    updatedFrame_ = frame;
    return ComputeState(deltaTime, aspect);
}

// Does not mark the frame as updated, so an UpdateState later in the same frame can still run the
// pipeline again.
const CameraState& VirtualCamera::ComputeState(float deltaTime, float aspect) {
    if (!hasPrevious_) deltaTime = -1;
    hasPrevious_ = true;

    if (!transform_) transform_ = GetTransform();
    Transform* transform = transform_.Get();
    if (transform == nullptr) return state_;  // destroyed
    CameraState state;
    state.lens = lens;
    state.lens.aspect = aspect;
    state.rawPosition = transform->Position();
    state.rawOrientation = transform->Rotation();

    std::size_t next = 0;
    for (const PipelineStage stage : {PipelineStage::Body, PipelineStage::Aim, PipelineStage::Noise}) {
        // The index carries on from stage to stage, which works because components_ is sorted by
        // stage.
        for (; next < components_.size() && components_[next].stage <= stage; ++next) {
            if (auto* component = components_[next].component.Get()) component->MutateState(*this, state, deltaTime);
        }
        RunExtensions(stage, state, deltaTime);
    }
    RunExtensions(PipelineStage::Finalize, state, deltaTime);

    // Only the raw pose goes back. With the corrections included, each frame would start from the
    // shaken pose and the noise would pile up.
    transform->SetPosition(state.rawPosition);
    transform->SetRotation(state.rawOrientation);
    state_ = state;
    return state_;
}

}  // namespace Ostrel
