#include "ostrel/camera/CameraBound.h"

#include "ostrel/platform/engine/FieldVisitor.h"

OSTREL_REGISTER_TYPE(CameraBound);

void CameraBound::Reflect(Ostrel::FieldVisitor& visitor) {
    VirtualCameraExtension::Reflect(visitor);
    visitor.Field("bound", bound);
}

void CameraBound::PostPipelineStage(Ostrel::VirtualCamera&, Ostrel::PipelineStage stage, Ostrel::CameraState& state,
                                    float) {
    if (stage != Ostrel::PipelineStage::Finalize) return;
    Ostrel::Vector3& position = state.rawPosition;
    position.x = bound.x;
    // The upper limit is tested first, so with w above z every other y lands on w.
    if (position.y > bound.z) {
        position.y = bound.z;
    } else if (position.y < bound.w) {
        position.y = bound.w;
    }
}
