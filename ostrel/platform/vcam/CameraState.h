#pragma once

#include <cstring>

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

    // The identity bit for bit: one compare of the whole value instead of one per float.
    static bool IsIdentity(const Quaternion& q) {
        constexpr Quaternion identity = Quaternion::Identity();
        return std::memcmp(&q, &identity, sizeof q) == 0;
    }
};

}  // namespace Ostrel
