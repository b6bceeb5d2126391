/*
 * Converts points between world space and screen pixels, and finds the main camera of the loaded
 * scenes. Both conversions pass through view space: PixelRect gives the viewport, HalfHeightAt the
 * visible extent at a distance and Aspect the matching width, so a change to one of these moves
 * both directions together. The clip planes play no part, so points outside them convert too.
 */
#include "ostrel/platform/engine/Camera.h"

#include <cmath>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Camera);

// Nothing is cached: the walk stops at the first match, so with two main cameras the order of
// scenes and roots decides.
Ref<Camera> Camera::Main() {
    for (const auto& scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->RootObjects()) {
            for (const auto& camera : root->GetComponentsInChildren<Camera>(false)) {
                if (camera->isMainCamera && camera->IsActiveAndEnabled()) return camera;
            }
        }
    }
    return {};
}

Rect Camera::PixelRect() const {
    float width = static_cast<float>(Screen::Width());
    float height = static_cast<float>(Screen::Height());
    if (targetTexture) {
        width = static_cast<float>(targetTexture->width);
        height = static_cast<float>(targetTexture->height);
    }
    return {rect.x * width, rect.y * height, rect.width * width, rect.height * height};
}

// Drops the fraction, while Aspect divides the unrounded sizes: half of an 801 pixel target is
// 400.5 and answers 400.
int Camera::PixelWidth() const { return static_cast<int>(PixelRect().width); }

int Camera::PixelHeight() const { return static_cast<int>(PixelRect().height); }

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::HalfHeightAt(float distance) const {
    if (orthographic) return orthographicSize;
    // Half the angle spans half the height: 60 degrees at distance 10 gives 10 * tan(30°), about
    // 5.77.
    return distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const auto transform = GetTransform();
    const Vector3 view = transform->Rotation().Inverse() * (world - transform->Position());
    const Rect r = PixelRect();
    const float halfHeight = HalfHeightAt(view.z);
    const float halfWidth = halfHeight * Aspect();
    // Behind a perspective camera the half extents turn negative, and the point mirrors
    // through the centre as a projection does.
    const float nx = halfWidth != 0 ? view.x / halfWidth : 0;
    const float ny = halfHeight != 0 ? view.y / halfHeight : 0;
    // Maps -1..1 onto the viewport. With orthographicSize 5 on a full 800 by 600 target, the view
    // point (0, 2.5, 10) has ny 0.5 and lands on (400, 450, 10).
    return {r.x + (nx * 0.5f + 0.5f) * r.width, r.y + (ny * 0.5f + 0.5f) * r.height, view.z};
}

// Undoes WorldToScreenPoint step by step, so (400, 450, 10) there leads back to the view point (0,
// 2.5, 10). With z 0 a perspective camera answers its own position, whatever x and y are.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const auto transform = GetTransform();
    const Rect r = PixelRect();
    const float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    const float halfHeight = HalfHeightAt(screen.z);
    const Vector3 view{nx * halfHeight * Aspect(), ny * halfHeight, screen.z};
    return transform->Position() + transform->Rotation() * view;
}

// A field added to the class reaches visitors only once it is listed here.
void Camera::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("orthographic", orthographic);
    visitor.Field("orthographicSize", orthographicSize);
    visitor.Field("fieldOfView", fieldOfView);
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
    visitor.Field("depth", depth);
    visitor.Field("cullingMask", cullingMask);
    visitor.Field("rect", rect);
    visitor.Field("backgroundColor", backgroundColor);
    visitor.Field("targetTexture", targetTexture);
    visitor.Field("isMainCamera", isMainCamera);
}

}  // namespace Ostrel
