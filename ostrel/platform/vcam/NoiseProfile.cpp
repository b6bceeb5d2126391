#include "ostrel/platform/vcam/NoiseProfile.h"

#include <memory>

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(NoiseProfile);

Ref<NoiseProfile> NoiseProfile::Create(std::string name) {
    auto profile = std::make_shared<NoiseProfile>();
    profile->SetName(std::move(name));
    return Ref<NoiseProfile>(std::move(profile));
}

void NoiseProfile::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    visitor.Field("positionX", positionX);
    visitor.Field("positionY", positionY);
    visitor.Field("positionZ", positionZ);
    visitor.Field("roll", roll);
}

}  // namespace Ostrel
