/*
 * Keeps the anchored position of a UI rectangle and the local position of its transform in step.
 * Refresh first takes in a move made from outside and then calls Apply, which writes
 * localPosition. Setters call Refresh before touching a field, because a pending move must be
 * converted with the layout it was made under; ChangeLayout extends this to the descendants.
 * Rectangles are not cached: each is computed on demand up the parent chain.
 */
#include "ostrel/platform/engine/RectTransform.h"

#include <vector>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(RectTransform);

namespace {
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The rect children whose placement depends on this rect, parents before children.
void CollectDependents(const RectTransform& rect, std::vector<Ref<RectTransform>>& out) {
    for (const auto& child : rect.Children()) {
        // The descent stops at a child that is no RectTransform: rects below it are laid out
        // against the screen, not against this rect.
        if (auto childRect = RefCast<RectTransform>(child)) {
            out.push_back(childRect);
            CollectDependents(*childRect, out);
        }
    }
}
}  // namespace

Ostrel::Rect RectTransform::ParentRect() const {
    if (auto parent = RefCast<RectTransform>(Parent())) return parent->Rect();
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

// With a parent 800 wide, anchors 0 and 1, sizeDelta.x -20 and pivot 0.5, the width is 780 and x
// is -390.
Ostrel::Rect RectTransform::Rect() const {
    const Ostrel::Rect parent = ParentRect();
    const Vector2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const Ostrel::Rect parent = ParentRect();
    return {parent.x + parent.width * Mathf::Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
            parent.y + parent.height * Mathf::Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

void RectTransform::Refresh() const {
    const Vector2 local = XY(LocalPosition());
    // Only a changed local position beside an unchanged anchored one counts as an outside move.
    // Before the first sync, or when the anchored position was written too, the anchored one wins.
    // Comparing with syncedLocal_, not with a freshly computed place, keeps a mere parent resize
    // from looking like a move.
    if (synced_ && anchoredPosition_ == syncedAnchored_ && !(local == syncedLocal_)) {
        anchoredPosition_ = local - AnchorReference();
    }
    // Also catches up with a change of parent or of the screen since the last operation.
    const_cast<RectTransform*>(this)->Apply();
}

void RectTransform::Apply() {
    const Vector2 local = AnchorReference() + anchoredPosition_;
    const Vector3 current = LocalPosition();
    if (!(XY(current) == local)) SetLocalPosition({local.x, local.y, current.z});
    syncedLocal_ = local;
    syncedAnchored_ = anchoredPosition_;
    synced_ = true;
}

// The descendants are refreshed before the change, while their anchor references are still the old
// ones; refreshed only afterwards, a pending move would be measured against the new rectangle. The
// change itself should just set layout fields, as the Apply calls write the positions.
template <class F>
void RectTransform::ChangeLayout(F&& change) {
    std::vector<Ref<RectTransform>> dependents;
    CollectDependents(*this, dependents);
    Refresh();
    for (const auto& d : dependents) d->Refresh();
    change();
    Apply();
    for (const auto& d : dependents) d->Apply();
}

void RectTransform::OnCreate() {
    Refresh();
    Apply();
}

Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Only this rect moves; its children keep their local placement relative to it.
    Refresh();
    anchoredPosition_ = v;
    Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    ChangeLayout([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(Vector2 v) {
    ChangeLayout([&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(Vector2 v) {
    ChangeLayout([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vector2 v) {
    ChangeLayout([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    ChangeLayout([&] {
        sizeDelta_ -= offset;
        anchoredPosition_ += Vector2::Scale(offset, Vector2{1, 1} - pivot_);
    });
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

// The mirror case: the position shifts by the pivot's share of the growth, which holds OffsetMin
// still.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    ChangeLayout([&] {
        sizeDelta_ += offset;
        anchoredPosition_ += Vector2::Scale(offset, pivot_);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Ostrel::Rect parent = ParentRect();
    const float parentSize = a == 0 ? parent.width : parent.height;
    // Solves the size formula for sizeDelta: 300 wanted in a parent of 800 with anchors 0 and 1
    // gives -500.
    ChangeLayout([&] { AxisOf(sizeDelta_, a) = size - parentSize * (AxisOf(anchorMax_, a) - AxisOf(anchorMin_, a)); });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    ChangeLayout([&] {
        const float anchor = fromEnd ? 1.0f : 0.0f;
        AxisOf(anchorMin_, a) = anchor;
        AxisOf(anchorMax_, a) = anchor;
        AxisOf(sizeDelta_, a) = size;
        const float pivot = AxisOf(pivot_, a);
        // The inset counts inward from the edge, hence the minus sign at the far end. For Right,
        // inset 10, size 100 and pivot 0.5, the position is -60, which puts the right side 10
        // inside the parent's.
        AxisOf(anchoredPosition_, a) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    });
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Ostrel::Rect r = Rect();
    return {TransformPoint({r.XMin(), r.YMin(), 0}), TransformPoint({r.XMin(), r.YMax(), 0}),
            TransformPoint({r.XMax(), r.YMax(), 0}), TransformPoint({r.XMax(), r.YMin(), 0})};
}

void RectTransform::Reflect(FieldVisitor& visitor) {
    // A copy or a save reads the current placement; teardown has nothing to bring up to date.
    if (!IsDestroyed() && Player::CurrentOrNull() != nullptr) Refresh();
    // The synced fields are not visited, so an anchored position written by a visitor differs from
    // syncedAnchored_ and wins at the next Refresh.
    Transform::Reflect(visitor);
    visitor.Field("anchorMin", anchorMin_);
    visitor.Field("anchorMax", anchorMax_);
    visitor.Field("pivot", pivot_);
    visitor.Field("anchoredPosition", anchoredPosition_);
    visitor.Field("sizeDelta", sizeDelta_);
}

}  // namespace Ostrel
