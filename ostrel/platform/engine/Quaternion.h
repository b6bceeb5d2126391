/*
 * Builds rotations from Euler angles, combines them, applies them to vectors and turns them back
 * into angles. Products work right to left: in a * b, b acts first, which is how Euler() gets its
 * order. Rotating a vector and Inverse() both rely on unit length, and nothing here normalizes.
 */
#pragma once

#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Rotation as a unit quaternion; Euler angles are in degrees, applied z, then x, then y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion Identity() { return {}; }

    static Quaternion Euler(Vector3 degrees) {
        const float hx = degrees.x * Mathf::Deg2Rad * 0.5f;
        const float hy = degrees.y * Mathf::Deg2Rad * 0.5f;
        const float hz = degrees.z * Mathf::Deg2Rad * 0.5f;
        const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
        const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
        const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
        return qy * qx * qz;
    }
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }

    Vector3 EulerAngles() const {
        // Inverse of Euler(): rotation matrix elements of y * x * z order.
        const float sinX = Mathf::Clamp(2 * (w * x - y * z), -1.0f, 1.0f);
        // Rounding can push the sine slightly past 1, where asin would give NaN; hence the clamp.
        const float ax = std::asin(sinX);
        float ay, az;
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart, so z becomes 0 and y carries the whole turn.
        if (std::fabs(sinX) < 0.9999f) {
            ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
            az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
        } else {
            ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
            az = 0;
        }
        // atan2 and asin give negative angles too: -90 comes out as 270.
        auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
        return {wrap(ax * Mathf::Rad2Deg), wrap(ay * Mathf::Rad2Deg), wrap(az * Mathf::Rad2Deg)};
    }

    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }

    // Expanded form of q * v * inverse(q). For 90 degrees about y, (0, 0, 1) gives t = (1.414, 0,
    // 0) and the result (1, 0, 0).
    constexpr Vector3 operator*(Vector3 v) const {
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

}  // namespace Ostrel
