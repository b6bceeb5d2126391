/*
 * Stores the layout inputs of a UI rectangle as plain values; the accessors only copy them in and
 * out and compute no resulting rectangle.
 */
#pragma once

#include "platform/engine/Transform.h"

namespace Ostrel {

// Transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
class RectTransform : public Transform {
    OSTREL_OBJECT(RectTransform, Transform)

public:
    RectTransform() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    // Changes this one field: position and size delta are not adjusted to make up for a moved
    // anchor.
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    void Reflect(FieldVisitor& visitor) override;

private:
    // Both anchors start equal, so together they mark a point and span no area.
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace Ostrel
