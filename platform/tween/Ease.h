/*
 * Turns the linear progress of a tween into eased progress with one switch over the curve kinds.
 * The curves are pure functions of t, and the Detail helpers hold the arithmetic that several of
 * them share. In, Out and InOut variants are mirrors or halves of one shape, joined at t = 0.5.
 * The Back and Elastic curves leave the range 0..1 on the way, so users of the result must not
 * rely on that range.
 */
#pragma once

#include <cmath>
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

// Holds while InOutBounce is the last enumerator and the values have no gaps; an ease added after
// it would not be counted.
inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

std::string_view EaseName(Ease ease);

namespace Easing {

namespace Detail {
inline constexpr float Pi = 3.14159265358979323846f;
// Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42.
inline constexpr float BackOvershoot = 1.70158f;

// Every curve computes its value and then selects, with no early return, so that a loop over
// many tweens of one ease can be vectorised.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    // Picks one of four parabolas of equal steepness: shift is the time of its lowest point, lift
    // the height there. For t = 0.5 the second applies: u = 0.5 - 0.5455 = -0.0455, and 7.5625 * u
    // * u + 0.75 is about 0.766.
    const float shift = t < 1 / d ? 0 : (t < 2 / d ? 1.5f / d : (t < 2.5f / d ? 2.25f / d : 2.625f / d));
    const float lift = t < 1 / d ? 0 : (t < 2 / d ? 0.75f : (t < 2.5f / d ? 0.9375f : 0.984375f));
    const float u = t - shift;
    return n * u * u + lift;
}
// The value inside (0, 1), exactly 0 and 1 at and beyond the ends.
inline float Clamped(float t, float inside) { return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : inside); }
// Needs n of at least 1, since the product starts from t itself.
inline float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
inline float InPow(float t, int n) { return Pow(t, n); }
inline float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) makes the halves meet at 0.5. With n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
inline float InOutPow(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }
}  // namespace Detail

// Eased progress for t in 0..1 (the classic equations with start 0, change 1, length 1).
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) {
    using namespace Detail;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine: return std::sin(t * Pi / 2);
        case Ease::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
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
            // At t = 0 this is 2^-10, about 0.001, so the start is set to exactly 0 below. OutExpo
            // needs the same at its end.
            const float v = std::exp2(10 * t - 10);
            return t <= 0 ? 0.0f : v;
        }
        case Ease::OutExpo: {
            const float v = 1 - std::exp2(-10 * t);
            return t >= 1 ? 1.0f : v;
        }
        case Ease::InOutExpo: {
            // Both halves are computed and one is chosen; each gives 0.5 at t = 0.5.
            const float up = std::exp2(20 * t - 10) / 2;
            const float down = (2 - std::exp2(-20 * t + 10)) / 2;
            return Clamped(t, t < 0.5f ? up : down);
        }
        // fmax keeps the root's argument from going negative when t strays past 1, which would
        // give NaN.
        case Ease::InCirc: return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t));
        case Ease::OutCirc: return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t))) / 2
                            : (std::sqrt(std::fmax(0.0f, 1 - (2 - 2 * t) * (2 - 2 * t))) + 1) / 2;
        case Ease::InElastic: {
            // A shift of a quarter period puts the sine at -1 when u is 0, so the negated wave
            // arrives at 1.
            constexpr float period = 0.3f, shift = period / 4;
            const float u = t - 1;
            return Clamped(t, -std::exp2(10 * u) * std::sin((u - shift) * 2 * Pi / period));
        }
        case Ease::OutElastic: {
            constexpr float period = 0.3f, shift = period / 4;
            return Clamped(t, std::exp2(-10 * t) * std::sin((t - shift) * 2 * Pi / period) + 1);
        }
        case Ease::InOutElastic: {
            constexpr float period = 0.45f, shift = period / 4;
            // u runs from -1 to 1 and the swing is widest in the middle. At u = 0 fade is -0.5, so
            // both branches give 0.5 and the halves join.
            const float u = 2 * t - 1;
            const float wave = std::sin((u - shift) * 2 * Pi / period);
            const float fade = std::exp2(-10 * std::fabs(u)) * wave / 2;
            return Clamped(t, u < 0 ? -fade : fade + 1);
        }
        case Ease::InBack: return t * t * ((BackOvershoot + 1) * t - BackOvershoot);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((BackOvershoot + 1) * u + BackOvershoot) + 1;
        }
        case Ease::InOutBack: {
            // Each half is scaled down by 2, so the overshoot is enlarged to keep the dip at about
            // 0.1.
            constexpr float s = BackOvershoot * 1.525f;
            const float u = 2 * t;
            if (u < 1) return u * u * ((s + 1) * u - s) / 2;
            const float v = u - 2;
            return (v * v * ((s + 1) * v + s) + 2) / 2;
        }
        // The Out curve turned around in time and value.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator; it is treated as linear.
    return t;
}

}  // namespace Easing
}  // namespace Ostrel
