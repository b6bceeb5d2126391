#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace Ostrel {

// A noise shape made of sine waves, so that the same time always gives the same offset.
// Each wave is (frequency in hertz, amplitude, phase in radians) and contributes
// amplitude × sin(2π × frequency × t + phase) to its channel.
class NoiseProfile : public Object {
    OSTREL_OBJECT(NoiseProfile, Object)

public:
    NoiseProfile() = default;
    static Ref<NoiseProfile> Create(std::string name);

    // Offsets in world units along the camera's own axes.
    std::vector<Vector3> positionX;
    std::vector<Vector3> positionY;
    std::vector<Vector3> positionZ;
    // Roll around the view axis, in degrees.
    std::vector<Vector3> roll;

    Vector3 PositionAt(float time) const;
    float RollAt(float time) const;

    // The sum of one channel's waves at time.
    static float Sample(const std::vector<Vector3>& waves, float time);

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
