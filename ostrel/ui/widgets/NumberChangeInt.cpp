#include "ostrel/ui/widgets/NumberChangeInt.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/Vector.h"

OSTREL_REGISTER_TYPE(NumberChangeInt);

namespace {

// Truncated toward zero and held inside the 32-bit range, so that a far move never
// converts out of range.
int SaturatingTrunc(float value) {
    constexpr float upper = 2147483648.0f;  // 2^31, the first float above the int range
    if (std::isnan(value)) return 0;
    if (value >= upper) return std::numeric_limits<int>::max();
    if (value < -upper) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void NumberChangeInt::SetTarInt(int v) {
    // The difference in 64 bits: the extreme pair INT_MIN, INT_MAX must not wrap to 1.
    if (static_cast<std::int64_t>(v) - curInt == 1) {
        DirectlySetValue(v);
        return;
    }
    tarInt = v;
    changeIntTimer = 0;
}

void NumberChangeInt::DirectlySetValue(int v) {
    tarInt = v;
    curInt = v;
    ShowCurInt();
    changeIntTimer = arriveTime;
}

void NumberChangeInt::OnFrame() {
    if (curInt == tarInt) return;
    changeIntTimer += Ostrel::Time::DeltaTime();
    const float t = Ostrel::Mathf::Clamp01(changeIntTimer / arriveTime);
    const auto distance = static_cast<float>(static_cast<std::int64_t>(tarInt) - curInt);
    int candidate = SaturatingTrunc(static_cast<float>(curInt) + distance * t);
    if (arriveTime - changeIntTimer < 0.01f) candidate = tarInt;
    if (candidate == curInt) return;
    curInt = candidate;
    ShowCurInt();
}

void NumberChangeInt::ShowCurInt() {
    if (!tarText) throw Ostrel::NullReferenceError("NumberChangeInt.tarText is not set");
    tarText->SetText(std::to_string(curInt));
}

void NumberChangeInt::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("tarText", tarText);
}
