#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// Curves that map the linear progress of a tween (0..1) to the eased progress.
enum class Ease : unsigned char {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;
constexpr bool IsEnumValue(Ease ease) { return static_cast<int>(ease) < EaseCount; }

std::string_view EaseName(Ease ease);

namespace Easing {

namespace Detail {
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float BackOvershoot = 1.70158f;

// Every curve computes its value and then selects, with no early return, so that a loop over
// many tweens of one ease can be vectorised.

// As std::fmax(0, x), NaN to 0 included, but a select that vectorises.
inline float NotBelowZero(float x) { return x > 0 ? x : 0; }

inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    const float shift = t < 1 / d ? 0 : (t < 2 / d ? 1.5f / d : (t < 2.5f / d ? 2.25f / d : 2.625f / d));
    const float lift = t < 1 / d ? 0 : (t < 2 / d ? 0.75f : (t < 2.5f / d ? 0.9375f : 0.984375f));
    const float u = t - shift;
    return n * u * u + lift;
}
// Round to nearest by the float's own rounding, free of library calls so that it vectorises
// (valid while |x| < 2^22, well beyond what the curves pass).
inline float Round(float x) {
    constexpr float magic = 12582912.0f;  // 1.5 * 2^23
    return (x + magic) - magic;
}
// 2^x by a short polynomial on the fraction (relative error about 2e-7), in place of a library
// call that keeps a lane of many tweens from vectorising.
inline float Exp2(float x) {
    const float c = !(x >= -126.0f) ? -126.0f : (x > 126.0f ? 126.0f : x);  // NaN as the low end
    const float k = Round(c);
    const float f = c - k;
    const float p = ((((((1.535336188319500e-4f * f + 1.339887440266574e-3f) * f + 9.618437357674640e-3f) * f +
                        5.550332471162809e-2f) *
                           f +
                       2.402264791363012e-1f) *
                          f +
                      6.931472028550421e-1f) *
                         f +
                     1.0f);
    const auto scale = static_cast<std::uint32_t>(static_cast<std::int32_t>(k) + 127) << 23;
    return p * std::bit_cast<float>(scale);
}
// sin x: reduced by whole multiples of pi (pi split in three so the reduction stays exact),
// then an odd polynomial on [-pi/2, pi/2] (absolute error below 1e-7).
inline float Sin(float x) {
    const float turns = x * (1 / Pi);
    const float q = Round(!(turns >= -4.0e6f) ? -4.0e6f : (turns > 4.0e6f ? 4.0e6f : turns));
    const float r = ((x - q * 3.140625f) - q * 9.67502593994140625e-4f) - q * 1.509957990978376432e-7f;
    const float r2 = r * r;
    const float p =
        r * (1.0f + r2 * (-1.0f / 6 +
                          r2 * (1.0f / 120 + r2 * (-1.0f / 5040 + r2 * (1.0f / 362880 + r2 * (-1.0f / 39916800))))));
    const auto odd = static_cast<std::uint32_t>(static_cast<std::int32_t>(q)) << 31;
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(p) ^ odd);
}
inline float Cos(float x) { return Sin(x + Pi / 2); }
// The value inside (0, 1), exactly 0 and 1 at and beyond the ends.
inline float Clamped(float t, float inside) { return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : inside); }
inline float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
inline float InPow(float t, int n) { return Pow(t, n); }
inline float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
inline float InOutPow(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

// The classic equations with start 0, change 1, length 1, as computed inside (0, 1).
[[gnu::always_inline]] inline float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - Cos(t * Pi / 2);
        case Ease::OutSine: return Sin(t * Pi / 2);
        case Ease::InOutSine: return -(Cos(Pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InExpo: {
            const float v = Exp2(10 * t - 10);
            return t <= 0 ? 0.0f : v;
        }
        case Ease::OutExpo: {
            const float v = 1 - Exp2(-10 * t);
            return t >= 1 ? 1.0f : v;
        }
        case Ease::InOutExpo: {
            const float up = Exp2(20 * t - 10) / 2;
            const float down = (2 - Exp2(-20 * t + 10)) / 2;
            return Clamped(t, t < 0.5f ? up : down);
        }
        case Ease::InCirc: return 1 - std::sqrt(NotBelowZero(1 - t * t));
        case Ease::OutCirc: return std::sqrt(NotBelowZero(1 - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(NotBelowZero(1 - 4 * t * t))) / 2
                            : (std::sqrt(NotBelowZero(1 - (2 - 2 * t) * (2 - 2 * t))) + 1) / 2;
        case Ease::InElastic: {
            constexpr float period = 0.3f, shift = period / 4;
            const float u = t - 1;
            return Clamped(t, -Exp2(10 * u) * Sin((u - shift) * 2 * Pi / period));
        }
        case Ease::OutElastic: {
            constexpr float period = 0.3f, shift = period / 4;
            return Clamped(t, Exp2(-10 * t) * Sin((t - shift) * 2 * Pi / period) + 1);
        }
        case Ease::InOutElastic: {
            constexpr float period = 0.45f, shift = period / 4;
            const float u = 2 * t - 1;
            const float wave = Sin((u - shift) * 2 * Pi / period);
            const float fade = Exp2(-10 * std::fabs(u)) * wave / 2;
            return Clamped(t, u < 0 ? -fade : fade + 1);
        }
        case Ease::InBack: return t * t * ((BackOvershoot + 1) * t - BackOvershoot);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((BackOvershoot + 1) * u + BackOvershoot) + 1;
        }
        case Ease::InOutBack: {
            constexpr float s = BackOvershoot * 1.525f;
            const float u = 2 * t;
            if (u < 1) return u * u * ((s + 1) * u - s) / 2;
            const float v = u - 2;
            return (v * v * ((s + 1) * v + s) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;  // an ease outside the list: linear
}
}  // namespace Detail

// Eased progress for t in 0..1: exactly 0 at 0 and exactly 1 at 1 (and beyond the ends),
// whatever the approximations the curves make in between.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) { return Detail::Clamped(t, Detail::Curve(ease, t)); }

}  // namespace Easing
}  // namespace Ostrel
