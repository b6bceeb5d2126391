#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"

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

    // Time is in seconds; it is kept in double so that a long session keeps its precision.
    Vector3 PositionAt(double time) const {
        return {Sample(positionX, time), Sample(positionY, time), Sample(positionZ, time)};
    }
    float RollAt(double time) const { return Sample(roll, time); }

    // The sum of one channel's waves at time.
    static float Sample(const std::vector<Vector3>& waves, double time) {
        float sum = 0;
        for (const Vector3& wave : waves) {
            // Only the fraction of a cycle matters: the sine then works on a small angle.
            const double cycles = wave.x * time;
            const auto turn = static_cast<float>(cycles - Whole(cycles));
            sum += wave.y * std::sin(2 * std::numbers::pi_v<float> * turn + wave.z);
        }
        return sum;
    }

    void Reflect(FieldVisitor& visitor) override;

private:
    // The whole cycles, toward zero; the fraction left has the same sine either way.
    static double Whole(double cycles) {
        constexpr double exact = 4503599627370496.0;  // 2^52: from here on every double is whole
        return std::fabs(cycles) < exact ? static_cast<double>(static_cast<long long>(cycles)) : cycles;
    }
};

}  // namespace Ostrel
