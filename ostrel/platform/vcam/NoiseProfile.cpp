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

void NoiseProfile::SetPositionX(std::vector<Vector3> waves) { Set(positionX_, std::move(waves)); }

void NoiseProfile::SetPositionY(std::vector<Vector3> waves) { Set(positionY_, std::move(waves)); }

void NoiseProfile::SetPositionZ(std::vector<Vector3> waves) { Set(positionZ_, std::move(waves)); }

void NoiseProfile::SetRoll(std::vector<Vector3> waves) { Set(roll_, std::move(waves)); }

void NoiseProfile::Set(std::vector<Vector3>& channel, std::vector<Vector3> waves) {
    channel = std::move(waves);
    Gather();
}

void NoiseProfile::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    visitor.Field("positionX", positionX_);
    visitor.Field("positionY", positionY_);
    visitor.Field("positionZ", positionZ_);
    visitor.Field("roll", roll_);
    Gather();
}

NoiseProfile::Sample NoiseProfile::SumOfWaves(double time) const {
    float sums[Channels] = {};
    // The amplitude is read after the sine, so that it need not be kept across the call.
    for (const Wave& wave : waves_) sums[wave.channel] += std::sin(wave.Angle(time)) * wave.amplitude;
    return {{sums[0], sums[1], sums[2]}, sums[3]};
}

void NoiseProfile::Gather() {
    waves_.clear();
    int channel = 0;
    for (const auto* waves : {&positionX_, &positionY_, &positionZ_, &roll_}) {
        for (const Vector3& wave : *waves) waves_.push_back({wave.x, wave.y, wave.z, channel});
        ++channel;
    }
    hasLone_ = waves_.size() == 1;
    lone_ = hasLone_ ? waves_.front() : Wave{};
}

}  // namespace Ostrel
