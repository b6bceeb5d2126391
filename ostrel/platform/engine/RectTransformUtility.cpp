/*
 * Intersects the ray through a screen point with a rectangle's plane and reports the meeting point
 * in local coordinates. True means only that the plane was met; the point may lie outside the
 * rectangle.
 */
#include "ostrel/platform/engine/RectTransformUtility.h"

#include <cmath>

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/RectTransform.h"

namespace Ostrel {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                              const Ref<Camera>& camera, Vector2& localPoint) {
    localPoint = {};
    if (!rect) throw NullReferenceError("the rectangle is none");
    Vector3 origin{screenPoint.x, screenPoint.y, 0};
    Vector3 direction{0, 0, 1};
    if (camera) {
        origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        direction = (camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1}) - origin).Normalized();
    }
    const Vector3 normal = rect->Rotation() * Vector3{0, 0, 1};
    const float facing = Vector3::Dot(direction, normal);
    // The ray runs almost parallel to the plane, and dividing by facing would blow up.
    if (std::fabs(facing) < 1e-6f) return false;
    const float distance = Vector3::Dot(rect->Position() - origin, normal) / facing;
    // A negative distance is behind the camera. Without a camera it is accepted, so elements at
    // negative z still work.
    if (camera && distance < 0) return false;
    const Vector3 local = rect->InverseTransformPoint(origin + direction * distance);
    localPoint = {local.x, local.y};
    return true;
}

}  // namespace Ostrel
