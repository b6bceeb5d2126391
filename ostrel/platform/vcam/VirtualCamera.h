#pragma once

#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/vcam/CameraState.h"

namespace Ostrel {

class CameraNoise;
class FollowFraming;
class PipelineComponent;
class VirtualCameraExtension;

// A camera position that a driver copies onto a real camera. Each frame its pipeline starts
// from the camera's own transform, lets the live pipeline components of its object change
// the state in stage order (following the target, then noise), calls the live extensions
// after each stage, and writes the raw result back to the transform: the transform is where
// the virtual camera is, so moving it by hand or by tween moves the camera when nothing
// follows.
//
//   auto vcam = rig->AddComponent<VirtualCamera>();
//   rig->AddComponent<FollowFraming>()->screenY = 0.6f;
//   vcam->follow = player->GetTransform();
//   mainCamera->GetSceneObject()->AddComponent<VirtualCameraDriver>();
class VirtualCamera : public Component {
    OSTREL_OBJECT(VirtualCamera, Component)

public:
    VirtualCamera() = default;

    // What the camera follows; none leaves the transform where it is put.
    Ref<Transform> follow;
    Lens lens;

    // Among the live virtual cameras the highest one drives; on a tie the one enabled last.
    int Priority() const { return priority_; }
    void SetPriority(int priority);

    // The pipeline component of that type on this camera's object, live or not; else none.
    template <class T>
    Ref<T> GetPipelineComponent() const {
        return GetComponent<T>();
    }

    // Makes position and rotation the camera's own at once: the next frame starts, and
    // smooths, from there.
    void ForcePosition(Vector3 position, Quaternion rotation);

    // Runs the pipeline once per frame (later calls in the same frame answer the same state)
    // for a driven camera of the given aspect. The first update after the camera went live
    // has no previous frame: its components get a negative frame time and snap.
    const CameraState& UpdateState(float deltaTime, float aspect);
    // Runs the pipeline now, whether or not it ran this frame.
    const CameraState& ComputeState(float deltaTime, float aspect);
    // The state of the last update (while an update runs, the state its stages are building).
    const CameraState& State() const { return state_; }

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PipelineComponent;
    friend class VirtualCameraExtension;

    void Join(const Ref<PipelineComponent>& component);
    void Leave(const PipelineComponent& component);
    void Join(const Ref<VirtualCameraExtension>& extension);
    void Leave(const VirtualCameraExtension& extension);
    // Sets usualRig_ again after a change of the pipeline.
    void RefreshRig();
    // The usual rig's frame as one step, or stage by stage where the one step does not hold.
    [[gnu::always_inline]] const CameraState& ComputeOneStep(float deltaTime, float aspect);
    // Any frame that is not steady: the first, another rig, a state left turned.
    [[gnu::noinline]] const CameraState& ComputeUnsteady(float deltaTime, float aspect);
    // The whole pipeline of any rig but the usual one; deltaTime is already the stages' own.
    [[gnu::noinline]] const CameraState& ComputeStageByStage(float deltaTime, float aspect);
    // Every stage in order, with the extensions' stops.
    void RunStages(CameraState& state, float deltaTime);
    void RunComponent(std::size_t index, CameraState& state, float deltaTime);
    void RunExtensions(PipelineStage stage, CameraState& state, float deltaTime);

    // The built-in stages are called directly; any other through its virtual hook.
    enum class StageKind : unsigned char { Other, Framing, Noise };
    struct StageEntry {
        Ref<PipelineComponent> component;
        PipelineStage stage;
        StageKind kind;
    };
    // Kept in stage order.
    std::vector<StageEntry> components_;
    std::vector<Ref<VirtualCameraExtension>> extensions_;
    Ref<Transform> transform_;  // this object's, kept to spare a lookup per frame
    CameraState state_;
    long long updatedFrame_ = -1;
    int priority_ = 10;
    bool hasPrevious_ = false;
    // The usual rig, a framing and then a noise with no extension, on a live transform: it runs
    // as one step. Set again by every join and leave, so the frame need not look.
    bool usualRig_ = false;
    // The state's raw orientation is the identity, as the one step leaves it.
    bool rawUnturned_ = false;
    // The usual rig past its first frame, with the raw orientation unturned: the frame then
    // tests one flag for all three. Cleared by every change of them.
    bool steady_ = false;
    // The usual rig's two stages, held by components_.
    FollowFraming* framing_ = nullptr;
    CameraNoise* noise_ = nullptr;
};

}  // namespace Ostrel
