#pragma once

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// A camera looking along its transform's forward (+z) axis, drawn into PixelRect(). An
// orthographic camera sees 2 × orthographicSize world units high and Aspect() times that
// wide; a perspective one sees fieldOfView degrees high (Aspect() times as wide), so that
// its view widens with the distance along the viewing axis.
class Camera : public Component {
    OSTREL_OBJECT(Camera, Component)

public:
    Camera() = default;

    // The first active, enabled camera marked as main in the loaded scenes; else none.
    static Ref<Camera> Main();

    // The viewport rect in pixels of the target texture, or of the screen without one.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Width over height of the pixel rect; 1 for an empty one.
    float Aspect() const;

    // Screen pixels (x, y) and the distance in front of the camera along its viewing axis
    // (z). A perspective camera answers the centre of the screen for a point in its own plane.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the screen point is the distance in front of the camera along its viewing axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    // Normalised viewport rectangle within the target.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Ref<RenderTexture> targetTexture;
    bool isMainCamera = false;

    void Reflect(FieldVisitor& visitor) override;

private:
    // Half the view's height, in world units, at that distance along the viewing axis.
    float HalfHeightAt(float distance) const;
};

}  // namespace Ostrel
