#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Sets the scale factor of the root canvas on its object.
class CanvasScaler : public Component {
    OSTREL_OBJECT(CanvasScaler, Component)

public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    friend constexpr bool IsEnumValue(ScaleMode m) {
        return m == ScaleMode::ConstantPixelSize || m == ScaleMode::ScaleWithScreenSize;
    }

    CanvasScaler() = default;

    // ConstantPixelSize: scaleFactor. ScaleWithScreenSize: the width and height ratios of
    // the screen to the reference resolution, blended in log2 space by matchWidthOrHeight
    // (0 follows the width, 1 the height).
    float ComputeScaleFactor() const;

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
