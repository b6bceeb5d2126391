#include "ostrel/platform/vcam/CameraNoise.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(CameraNoise);

void CameraNoise::Reflect(FieldVisitor& visitor) {
    PipelineComponent::Reflect(visitor);
    visitor.Field("profile", profile);
    visitor.Field("amplitudeGain", amplitudeGain);
    visitor.Field("frequencyGain", frequencyGain);
}

}  // namespace Ostrel
