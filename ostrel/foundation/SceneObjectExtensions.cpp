/*
 * Small edits to scene objects that read a value, change one part and write the whole value back.
 * The position setters hand a lambda to one of three templates, which hold the null check, the
 * read and the write, so a setter names only its coordinate. The child queries walk Children(),
 * one level deep or recursively, and SetDir turns a direction into a z rotation through
 * SignedAngleFromUp.
 */
#include "ostrel/foundation/SceneObjectExtensions.h"

#include <algorithm>
#include <cmath>

#include "ostrel/platform/engine/Quaternion.h"

namespace Game::MethodExtensions {

using Ostrel::Ref;
using Ostrel::Transform;
using Ostrel::Vector2;
using Ostrel::Vector3;

namespace {
template <class F>
void ChangePosition(const Ref<Transform>& t, F&& change) {
    if (!t) return;
    Vector3 p = t->Position();
    change(p);
    t->SetPosition(p);
}

template <class F>
void ChangeLocalPosition(const Ref<Transform>& t, F&& change) {
    if (!t) return;
    Vector3 p = t->LocalPosition();
    change(p);
    t->SetLocalPosition(p);
}

template <class F>
void ChangeAnchoredPosition(const Ref<Ostrel::RectTransform>& t, F&& change) {
    if (!t) return;
    Vector2 p = t->AnchoredPosition();
    change(p);
    t->SetAnchoredPosition(p);
}

// Leaves t itself out. The recursion goes one call deeper for each level of the hierarchy below t.
void CollectDescendants(const Transform& t, std::vector<Ref<Transform>>& results) {
    for (const auto& child : t.Children()) {
        results.push_back(child);
        CollectDescendants(*child, results);
    }
}
}  // namespace

void SetPositionX(const Ref<Transform>& t, float value) {
    ChangePosition(t, [&](Vector3& p) { p.x = value; });
}
void SetPositionY(const Ref<Transform>& t, float value) {
    ChangePosition(t, [&](Vector3& p) { p.y = value; });
}
void SetPositionZ(const Ref<Transform>& t, float value) {
    ChangePosition(t, [&](Vector3& p) { p.z = value; });
}

void SetLocalPositionX(const Ref<Transform>& t, float value) {
    ChangeLocalPosition(t, [&](Vector3& p) { p.x = value; });
}
void SetLocalPositionY(const Ref<Transform>& t, float value) {
    ChangeLocalPosition(t, [&](Vector3& p) { p.y = value; });
}
void SetLocalPositionZ(const Ref<Transform>& t, float value) {
    ChangeLocalPosition(t, [&](Vector3& p) { p.z = value; });
}

void SetAnchoredPositionX(const Ref<Ostrel::RectTransform>& t, float value) {
    ChangeAnchoredPosition(t, [&](Vector2& p) { p.x = value; });
}
void SetAnchoredPositionY(const Ref<Ostrel::RectTransform>& t, float value) {
    ChangeAnchoredPosition(t, [&](Vector2& p) { p.y = value; });
}

void SetAlpha(const Ref<Ostrel::SpriteRenderer>& sr, float alpha) {
    if (!sr) return;
    Ostrel::Color c = sr->Color();
    c.a = alpha;
    sr->SetColor(c);
}

void SetAlpha(const Ref<Ostrel::Graphic>& g, float alpha) {
    if (!g) return;
    Ostrel::Color c = g->Color();
    c.a = Ostrel::Mathf::Clamp01(alpha);
    g->SetColor(c);
}

void CheckIfCanScroll(const Ref<Ostrel::ScrollRect>& scrollRect) {
    if (!scrollRect || !scrollRect->content || !scrollRect->viewport) return;
    const Ostrel::Rect content = scrollRect->content->Rect();
    const Ostrel::Rect viewport = scrollRect->viewport->Rect();
    // Strictly greater, so content that just fits turns scrolling off: 300 by 800 in a 300 by 600
    // viewport scrolls, 300 by 600 does not.
    scrollRect->SetEnabled(content.width > viewport.width || content.height > viewport.height);
}

std::optional<std::vector<Ref<Transform>>> GetChilds(const Ref<Transform>& t, const TransformPredicate& predicate) {
    if (!t) return std::nullopt;
    std::vector<Ref<Transform>> children;
    for (const auto& child : t->Children()) {
        // The empty predicate is tested first, because calling an empty std::function throws.
        if (!predicate || predicate(child)) children.push_back(child);
    }
    return children;
}

void GetAllChildRecurse(const Ref<Transform>& t, std::vector<Ref<Transform>>* results) {
    if (!t || results == nullptr) return;
    CollectDescendants(*t, *results);
}

float SignedAngleFromUp(Vector2 up) {
    // In double, the squares of large or tiny float components neither overflow nor vanish.
    const double x = up.x;
    const double y = up.y;
    const double length = std::sqrt(x * x + y * y);
    if (length < 1e-15) return 0.0f;
    // Rounding may push the quotient just past 1, where acos would give NaN.
    const double cosine = std::clamp(y / length, -1.0, 1.0);
    const double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    // acos covers only 0 to 180, so the side comes from x: (1, 0) gives -90, (-1, 0) gives 90 and
    // (0, -1) gives 180.
    return static_cast<float>(x > 0 ? -degrees : degrees);
}

void SetDir(const Ref<Transform>& tr, Vector2 up) {
    if (!tr) return;
    tr->SetEulerAngles({0, 0, SignedAngleFromUp(up)});
}

}  // namespace Game::MethodExtensions
