#include "ostrel/platform/vcam/FollowFraming.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(FollowFraming);

void FollowFraming::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("screenX", screenX);
    visitor.Field("screenY", screenY);
    visitor.Field("cameraDistance", cameraDistance);
    visitor.Field("damping", damping);
}

}  // namespace Ostrel
