#pragma once

#include <array>

#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

// Transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
//
// The parent rectangle is the parent's Rect() when the parent is a RectTransform; a root,
// or a rect under a plain transform, uses the screen (0, 0, Screen::Width, Screen::Height).
// Per axis:
//   size              = parentSize * (anchorMax - anchorMin) + sizeDelta
//   Rect()            = (-pivot * size, size)                (in the rect's own space)
//   anchor reference  = parentRect.min + parentSize * Lerp(anchorMin, anchorMax, pivot)
//   localPosition.xy  = anchor reference + anchoredPosition  (z is left alone)
//
// The anchored position is the stored placement: the rect writes localPosition from it and
// keeps it across anchor, pivot, size and parent changes (its own and its ancestors'). A
// move made through the plain Transform API (SetLocalPosition, SetPosition, a parent change
// that keeps the world position) is noticed on the next rect operation and becomes the new
// anchored position; a change of parent or screen size reaches localPosition on the next
// rect operation too (reading AnchoredPosition() or Rect-related values counts). When both fields were written from
// outside (a template, a copy), the anchored position wins.
class RectTransform : public Transform {
    OSTREL_OBJECT(RectTransform, Transform)

public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    friend constexpr bool IsEnumValue(Axis a) { return a == Axis::Horizontal || a == Axis::Vertical; }
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in the rect's own space (its pivot at the origin).
    Ostrel::Rect Rect() const;
    Ostrel::Rect ParentRect() const;
    // Takes the given size on one axis, keeping anchors, pivot and anchored position.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of the axis to that parent edge, at inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // World positions of the corners: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> WorldCorners() const;

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;

private:
    Vector2 AnchorReference() const;
    // Takes up a move made through the Transform API into the anchored position, then
    // writes localPosition from the anchored position.
    void Refresh() const;
    // Writes localPosition from the anchored position.
    void Apply();
    // Runs a change of this rect's layout, keeping every descendant rect's anchored position.
    template <class F>
    void ChangeLayout(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    // Both placements as last made consistent; a difference shows who was written since.
    mutable Vector2 syncedLocal_{};
    mutable Vector2 syncedAnchored_{};
    mutable bool synced_ = false;
};

}  // namespace Ostrel
