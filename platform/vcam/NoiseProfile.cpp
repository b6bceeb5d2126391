/*
 * Evaluates camera noise as sums of sine waves, one list per channel; nothing is cached, so edited
 * waves count from the next sample on.
 */
#include "platform/vcam/NoiseProfile.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(NoiseProfile);

Ref<NoiseProfile> NoiseProfile::Create(std::string name) {
    auto profile = std::make_shared<NoiseProfile>();
    profile->SetName(std::move(name));
    return Ref<NoiseProfile>(std::move(profile));
}

float NoiseProfile::Sample(const std::vector<Vector3>& waves, float time) {
    // An empty channel gives 0. A wave of (2, 0.5, 0) at time 0.125 has the angle π/2 and adds its
    // full amplitude of 0.5.
    float sum = 0;
    for (const Vector3& wave : waves) {
        sum += wave.y * std::sin(2 * std::numbers::pi_v<float> * wave.x * time + wave.z);
    }
    return sum;
}

Vector3 NoiseProfile::PositionAt(float time) const {
    return {Sample(positionX, time), Sample(positionY, time), Sample(positionZ, time)};
}

float NoiseProfile::RollAt(float time) const { return Sample(roll, time); }

void NoiseProfile::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    visitor.Field("positionX", positionX);
    visitor.Field("positionY", positionY);
    visitor.Field("positionZ", positionZ);
    visitor.Field("roll", roll);
}

}  // namespace Ostrel
