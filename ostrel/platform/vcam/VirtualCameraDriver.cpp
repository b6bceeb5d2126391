#include "ostrel/platform/vcam/VirtualCameraDriver.h"

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/vcam/VirtualCamera.h"
#include "ostrel/platform/vcam/detail/VirtualCameraRegistry.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(VirtualCameraDriver);

void VirtualCameraDriver::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("ignoreTimeScale", ignoreTimeScale);
}

namespace {
// A player's first ask, which makes its registry (or finds no player).
[[gnu::noinline]] const Ref<VirtualCamera>& ActiveOfANewRegistry() { return VirtualCameraRegistry::Current().Active(); }
}  // namespace

const Ref<VirtualCamera>& VirtualCameraDriver::ActiveVirtualCamera() {
    if (auto* registry = Player::CurrentService<VirtualCameraRegistry>()) [[likely]]
        return registry->Active();
    return ActiveOfANewRegistry();
}

void VirtualCameraDriver::OnFrameEnd() {
    if (!camera_) camera_ = GetComponent<Camera>();
    Camera* camera = camera_.Get();
    if (camera == nullptr) return;
    VirtualCamera* vcam = ActiveVirtualCamera().Get();
    if (vcam == nullptr) return;
    const float deltaTime = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const CameraState& state = vcam->UpdateState(deltaTime, camera->Aspect());
    if (!transform_) transform_ = GetTransform();
    Transform* transform = transform_.Get();
    if (transform == nullptr) return;
    transform->SetPosition(state.FinalPosition());
    transform->SetRotation(state.FinalOrientation());
    camera->orthographicSize = state.lens.orthographicSize;
}

void VirtualCameraDriver::OnDestroy() {
    camera_.Reset();
    transform_.Reset();
}

}  // namespace Ostrel
