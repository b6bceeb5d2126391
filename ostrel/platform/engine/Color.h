/*
 * Plain colour values, with float or 8-bit channels, that compare channel by channel and are
 * opaque unless told otherwise.
 */
#pragma once

#include <cstdint>

namespace Ostrel {

// Colour with float channels; values outside 0..1 are kept as they are.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // t is not clamped, so values outside 0..1 extrapolate. Alpha is not premultiplied: halfway
    // from White to Clear is {0.5, 0.5, 0.5, 0.5}, darker as well as fainter.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace Ostrel
