#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ostrel/platform/engine/Quaternion.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// What a virtual camera sets on the camera it drives, besides where it is.
struct Lens {
    // Half the view height in world units.
    float orthographicSize = 5;
    // Width over height of the driven camera's view; filled in by the driver each frame.
    float aspect = 1;
};

// The steps of a virtual camera's pipeline, in the order they run. Extensions are called
// after each of them; Finalize is the last and has no component of its own.
enum class PipelineStage { Body, Aim, Noise, Finalize };

// A virtual camera's view as the pipeline builds it. The raw values are where the camera
// itself is (its transform follows them); corrections such as noise are added on top and
// reach only the driven camera.
struct CameraState {
    Lens lens;
    Vector3 rawPosition;
    Quaternion rawOrientation;
    Vector3 positionCorrection;
    Quaternion orientationCorrection;

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
    // Most frames correct no rotation: the product is then the raw orientation itself.
    Quaternion FinalOrientation() const {
        return IsIdentity(orientationCorrection) ? rawOrientation : rawOrientation * orientationCorrection;
    }

    // Stores x and y as one value, as a reader of the whole vector loads them: a load that
    // spans two stores waits until both have left the core.
    static void Store(Vector3& to, Vector3 v) {
        // A vector pair, so that the two go out as one store with no round trip through an
        // integer register.
        using Pair [[gnu::vector_size(8)]] = float;
        const Pair head = {v.x, v.y};
        std::memcpy(static_cast<void*>(&to), &head, sizeof head);
        to.z = v.z;
    }

    static bool IsIdentity(const Quaternion& q) { return SameBits(q, Quaternion::Identity()); }

    // Bit for bit, as two integers: fewer compares than one per float, and unlike a byte
    // compare it leaves values held in registers there.
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        static_assert(sizeof(T) == 12 || sizeof(T) == 16);
        using Tail = std::conditional_t<sizeof(T) == 16, std::uint64_t, std::uint32_t>;
        std::uint64_t headA, headB;
        Tail tailA, tailB;
        std::memcpy(&headA, &a, sizeof headA);
        std::memcpy(&headB, &b, sizeof headB);
        std::memcpy(&tailA, reinterpret_cast<const char*>(&a) + sizeof headA, sizeof tailA);
        std::memcpy(&tailB, reinterpret_cast<const char*>(&b) + sizeof headB, sizeof tailB);
        return ((headA ^ headB) | (tailA ^ tailB)) == 0;
    }
};

}  // namespace Ostrel
