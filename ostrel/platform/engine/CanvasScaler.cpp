/*
 * Works out how many pixels a canvas unit takes, either fixed or from the screen's size against a
 * reference resolution.
 */
#include "ostrel/platform/engine/CanvasScaler.h"

#include <cmath>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(CanvasScaler);

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // log2 needs ratios above zero, so an empty screen or reference falls back to the fixed
    // factor.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return scaleFactor;
    const float logWidth = std::log2(width / referenceResolution.x);
    const float logHeight = std::log2(height / referenceResolution.y);
    // Blending logarithms lets doubling and halving cancel: 1600 by 300 against 800 by 600 gives 1
    // and -1, which at a match of 0.5 blend to 0, a factor of 1. A plain average of the ratios
    // would give 1.25.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("uiScaleMode", uiScaleMode);
    visitor.Field("referenceResolution", referenceResolution);
    visitor.Field("matchWidthOrHeight", matchWidthOrHeight);
    visitor.Field("scaleFactor", scaleFactor);
}

}  // namespace Ostrel
