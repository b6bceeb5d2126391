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
// amplitude × sin(2π × frequency × t + phase) to its channel. The channels are set whole, so
// that the profile keeps every wave in one list and a sample walks only the waves it has.
class NoiseProfile : public Object {
    OSTREL_OBJECT(NoiseProfile, Object)

public:
    NoiseProfile() = default;
    static Ref<NoiseProfile> Create(std::string name);

    // Offsets in world units along the camera's own axes.
    const std::vector<Vector3>& PositionX() const { return positionX_; }
    const std::vector<Vector3>& PositionY() const { return positionY_; }
    const std::vector<Vector3>& PositionZ() const { return positionZ_; }
    void SetPositionX(std::vector<Vector3> waves);
    void SetPositionY(std::vector<Vector3> waves);
    void SetPositionZ(std::vector<Vector3> waves);
    // Roll around the view axis, in degrees.
    const std::vector<Vector3>& Roll() const { return roll_; }
    void SetRoll(std::vector<Vector3> waves);

    // Every channel at once. Time is in seconds; it is kept in double so that a long session
    // keeps its precision.
    struct Sample {
        Vector3 position;
        float roll = 0;
    };
    Sample At(double time) const {
        if (!hasLone_) return SumOfWaves(time);
        // One wave, the usual shake: nothing waits in memory across its sine. The sum starts
        // at 0, as a sum of several does, so that a -0 wave gives the same bits.
        return OnChannel(lone_.channel, 0.0f + std::sin(lone_.Angle(time)) * lone_.amplitude);
    }
    Vector3 PositionAt(double time) const { return At(time).position; }
    float RollAt(double time) const { return At(time).roll; }

    // Fields are written in place by templates and copies: the list is gathered after them.
    void Reflect(FieldVisitor& visitor) override;

private:
    static constexpr int Channels = 4;
    struct Wave {
        double frequency;
        float amplitude;
        float phase;
        int channel;

        float Angle(double time) const {
            // Only the fraction of a cycle matters: the sine then works on a small angle.
            const double cycles = frequency * time;
            const auto turn = static_cast<float>(cycles - Whole(cycles));
            return 2 * std::numbers::pi_v<float> * turn + phase;
        }
    };
    // The whole cycles, toward zero; the fraction left has the same sine either way.
    static double Whole(double cycles) {
        constexpr double exact = 4503599627370496.0;  // 2^52: from here on every double is whole
        return std::fabs(cycles) < exact ? static_cast<double>(static_cast<long long>(cycles)) : cycles;
    }
    // Any number of waves, each channel summed in list order.
    Sample SumOfWaves(double time) const;
    static Sample OnChannel(int channel, float value) {
        Sample sample;
        switch (channel) {
            case 0: sample.position.x = value; break;
            case 1: sample.position.y = value; break;
            case 2: sample.position.z = value; break;
            default: sample.roll = value; break;
        }
        return sample;
    }
    void Set(std::vector<Vector3>& channel, std::vector<Vector3> waves);
    void Gather();

    std::vector<Vector3> positionX_;
    std::vector<Vector3> positionY_;
    std::vector<Vector3> positionZ_;
    std::vector<Vector3> roll_;
    // The waves of all channels, channel by channel in their order.
    std::vector<Wave> waves_;
    // The only wave, when there is one, kept in place: the sine waits on one load fewer.
    Wave lone_{};
    bool hasLone_ = false;
};

}  // namespace Ostrel
