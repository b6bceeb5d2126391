#include "ostrel/platform/vcam/VirtualCamera.h"

#include <algorithm>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/FollowFraming.h"
#include "ostrel/platform/vcam/PipelineComponent.h"
#include "ostrel/platform/vcam/VirtualCameraExtension.h"
#include "ostrel/platform/vcam/detail/VirtualCameraRegistry.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(VirtualCamera);

void VirtualCamera::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("follow", follow);
    visitor.Field("lens.orthographicSize", lens.orthographicSize);
    visitor.Field("priority", priority_);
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
    hasPrevious_ = false;
    transform_ = GetTransform();
    RefreshRig();
    VirtualCameraRegistry::Current().Add(Ref<VirtualCamera>::From(this));
}

void VirtualCamera::SetPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    // The registry keeps the driving camera chosen: a live one makes it choose again.
    if (IsActiveAndEnabled()) VirtualCameraRegistry::Current().Reorder();
}

void VirtualCamera::OnDisable() { VirtualCameraRegistry::Current().Remove(*this); }

void VirtualCamera::OnDestroy() {
    components_.clear();
    extensions_.clear();
    transform_.Reset();
    RefreshRig();
}

void VirtualCamera::Join(const Ref<PipelineComponent>& component) {
    const auto same = [&](const StageEntry& e) { return e.component == component; };
    if (std::find_if(components_.begin(), components_.end(), same) != components_.end()) return;
    const PipelineStage stage = component->Stage();
    StageKind kind = StageKind::Other;
    if (dynamic_cast<FollowFraming*>(component.Raw()) != nullptr) kind = StageKind::Framing;
    if (dynamic_cast<CameraNoise*>(component.Raw()) != nullptr) kind = StageKind::Noise;
    const auto after =
        std::find_if(components_.begin(), components_.end(), [&](const StageEntry& e) { return stage < e.stage; });
    components_.insert(after, StageEntry{component, stage, kind});
    RefreshRig();
}

void VirtualCamera::Leave(const PipelineComponent& component) {
    std::erase_if(components_, [&](const StageEntry& e) { return e.component.Raw() == &component; });
    RefreshRig();
}

void VirtualCamera::Join(const Ref<VirtualCameraExtension>& extension) {
    if (std::find(extensions_.begin(), extensions_.end(), extension) == extensions_.end()) {
        extensions_.push_back(extension);
    }
    RefreshRig();
}

void VirtualCamera::Leave(const VirtualCameraExtension& extension) {
    std::erase_if(extensions_, [&](const auto& e) { return e.Raw() == &extension; });
    RefreshRig();
}

void VirtualCamera::RefreshRig() {
    usualRig_ = transform_ && extensions_.empty() && components_.size() == 2 &&
                components_[0].kind == StageKind::Framing && components_[1].kind == StageKind::Noise;
    framing_ = usualRig_ ? static_cast<FollowFraming*>(components_[0].component.Raw()) : nullptr;
    noise_ = usualRig_ ? static_cast<CameraNoise*>(components_[1].component.Raw()) : nullptr;
    steady_ = false;  // looked at again by the next frame
}

void VirtualCamera::ForcePosition(Vector3 position, Quaternion rotation) {
    const auto transform = GetTransform();
    transform->SetPosition(position);
    transform->SetRotation(rotation);
    hasPrevious_ = true;
}

void VirtualCamera::RunComponent(std::size_t index, CameraState& state, float deltaTime) {
    const StageEntry& entry = components_[index];
    PipelineComponent* component = entry.component.Get();
    if (component == nullptr) return;
    switch (entry.kind) {
        case StageKind::Framing: static_cast<FollowFraming*>(component)->MutateState(*this, state, deltaTime); break;
        case StageKind::Noise: static_cast<CameraNoise*>(component)->MutateState(*this, state, deltaTime); break;
        case StageKind::Other: component->MutateState(*this, state, deltaTime); break;
    }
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
    updatedFrame_ = frame;
    return ComputeState(deltaTime, aspect);
}

namespace {
// Written back only when the pipeline moved it: a camera at rest costs no writes, and a
// parented one keeps its local values exact.
void WriteBack(Transform& transform, const CameraState& state, Vector3 position, Quaternion rotation) {
    if (!CameraState::SameBits(state.rawPosition, position)) transform.SetPosition(state.rawPosition);
    if (!CameraState::SameBits(state.rawOrientation, rotation)) transform.SetRotation(state.rawOrientation);
}
}  // namespace

inline const CameraState& VirtualCamera::ComputeOneStep(float deltaTime, float aspect) {
    Transform& transform = *transform_.Raw();
    const Transform* target = follow.Raw();
    // One step for the usual rig at rest in the world: a root, unturned camera framing a root
    // target rigidly. Anything else, and parts whose leave hooks were bypassed, go stage by
    // stage to the same view.
    if (transform.IsDestroyed() || framing_->IsDestroyed() || noise_->IsDestroyed() || !transform.IsRoot() ||
        target == nullptr || target->IsDestroyed() || !target->IsRoot() || !framing_->PlacesRigidly(deltaTime) ||
        !CameraState::IsIdentity(transform.LocalRotation())) [[unlikely]]
        return ComputeStageByStage(deltaTime, aspect);

    // Built in place: copying a state that the stages have just written field by field
    // stalls on every store that the copy's wider loads cannot take over.
    CameraState& state = state_;
    state.lens = Lens{lens.orthographicSize, aspect};
    // The orientations start as the identity on this path (the raw one is set before, as the
    // frame turns steady): stores are what the frame waits on, so they are written only after
    // another path, or a roll, left something else.
    if (!CameraState::IsIdentity(state.orientationCorrection)) [[unlikely]]
        state.orientationCorrection = Quaternion::Identity();
    state.rawPosition = framing_->FramedPosition(target->LocalPosition(), state.lens);
    // Written back only when the framing moved it: a camera at rest costs no write.
    if (!CameraState::SameBits(state.rawPosition, transform.LocalPosition()))
        transform.SetLocalPosition(state.rawPosition);
    // Last and out of line: nothing of this frame waits across the sine.
    return noise_->CorrectUnturned(state, deltaTime);
}

[[gnu::flatten]] const CameraState& VirtualCamera::ComputeState(float deltaTime, float aspect) {
    if (!steady_) [[unlikely]]
        return ComputeUnsteady(deltaTime, aspect);
    return ComputeOneStep(deltaTime, aspect);
}

[[gnu::flatten]] const CameraState& VirtualCamera::ComputeUnsteady(float deltaTime, float aspect) {
    if (!hasPrevious_) {
        deltaTime = -1;
        hasPrevious_ = true;
    }
    if (!usualRig_) return ComputeStageByStage(deltaTime, aspect);
    if (!rawUnturned_) {
        state_.rawOrientation = Quaternion::Identity();
        rawUnturned_ = true;
    }
    steady_ = true;
    return ComputeOneStep(deltaTime, aspect);
}

const CameraState& VirtualCamera::ComputeStageByStage(float deltaTime, float aspect) {
    Transform* transform = transform_.Get();
    if (transform == nullptr) {
        transform_ = GetTransform();
        transform = transform_.Get();
        if (transform == nullptr) return state_;  // destroyed
        RefreshRig();
    }
    const Vector3 position = transform->Position();
    const Quaternion rotation = transform->Rotation();
    CameraState& state = state_;
    state = CameraState{lens, position, rotation, {}, {}};
    rawUnturned_ = false;
    steady_ = false;
    state.lens.aspect = aspect;
    RunStages(state, deltaTime);
    WriteBack(*transform, state, position, rotation);
    return state;
}

void VirtualCamera::RunStages(CameraState& state, float deltaTime) {
    // By index: a stage may add or remove components and extensions. Without extensions the
    // components run in stage order with no stop between the stages; once one joins, the
    // stops begin at the stage reached.
    std::size_t next = 0;
    PipelineStage reached = PipelineStage::Body;
    while (extensions_.empty() && next < components_.size()) {
        reached = components_[next].stage;
        RunComponent(next++, state, deltaTime);
    }
    if (extensions_.empty()) return;
    for (auto stage = static_cast<int>(reached); stage <= static_cast<int>(PipelineStage::Noise); ++stage) {
        while (next < components_.size() && static_cast<int>(components_[next].stage) <= stage) {
            RunComponent(next++, state, deltaTime);
        }
        RunExtensions(static_cast<PipelineStage>(stage), state, deltaTime);
    }
    RunExtensions(PipelineStage::Finalize, state, deltaTime);
}

}  // namespace Ostrel
