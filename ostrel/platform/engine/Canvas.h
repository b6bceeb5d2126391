#pragma once

#include <string>

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// The root of a piece of UI, or a nested canvas that sorts its own subtree.
class Canvas : public Component {
    OSTREL_OBJECT(Canvas, Component)

public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
    friend constexpr bool IsEnumValue(RenderMode m) {
        return m >= RenderMode::ScreenSpaceOverlay && m <= RenderMode::WorldSpace;
    }

    Canvas() = default;

    // The top-most canvas among this one and its ancestors.
    Ref<Canvas> RootCanvas() const;
    bool IsRootCanvas() const;
    // The area the root canvas draws into, in pixels: its camera's pixel rect in camera
    // mode, else the whole screen.
    Rect PixelRect() const;
    // Canvas units to pixels: the root's scaler when it has an enabled one, else the root's
    // scaleFactor field.
    float ScaleFactor() const;

    int sortingOrder = 0;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    float scaleFactor = 1;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
