#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

class Camera;
class RectTransform;

// Conversions between screen points and UI rectangles.
class RectTransformUtility {
public:
    RectTransformUtility() = delete;

    // The screen point seen in rect's local space: the point where the screen ray meets the
    // rectangle's plane. Without a camera the ray runs along +z through the world point whose
    // x and y are the screen pixels (a screen-space overlay canvas); with one, from the
    // camera through the screen point. False, with localPoint (0, 0), when the ray misses
    // the plane.
    static bool ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                   const Ref<Camera>& camera, Vector2& localPoint);
};

}  // namespace Ostrel
