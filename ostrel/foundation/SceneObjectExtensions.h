#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/ScrollRect.h"
#include "ostrel/platform/engine/SpriteRenderer.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/engine/Vector.h"

// Operations on scene objects, transforms and UI elements. Each one takes the object it
// extends first; a missing (or destroyed) first argument makes it do nothing (or answer none).
namespace Game::MethodExtensions {

// One coordinate of the world position; the other two stay.
void SetPositionX(const Ostrel::Ref<Ostrel::Transform>& t, float value);
void SetPositionY(const Ostrel::Ref<Ostrel::Transform>& t, float value);
void SetPositionZ(const Ostrel::Ref<Ostrel::Transform>& t, float value);
// One coordinate of the position relative to the parent.
void SetLocalPositionX(const Ostrel::Ref<Ostrel::Transform>& t, float value);
void SetLocalPositionY(const Ostrel::Ref<Ostrel::Transform>& t, float value);
void SetLocalPositionZ(const Ostrel::Ref<Ostrel::Transform>& t, float value);
// One coordinate of the anchored position.
void SetAnchoredPositionX(const Ostrel::Ref<Ostrel::RectTransform>& t, float value);
void SetAnchoredPositionY(const Ostrel::Ref<Ostrel::RectTransform>& t, float value);

// The colour's alpha exactly as passed (a sprite may be tinted beyond 0..1).
void SetAlpha(const Ostrel::Ref<Ostrel::SpriteRenderer>& sr, float alpha);
// The colour's alpha clamped to 0..1.
void SetAlpha(const Ostrel::Ref<Ostrel::Graphic>& g, float alpha);

// Enables the scroll view when its content is wider or taller than its viewport, else
// disables it; nothing when the view, its content or its viewport is missing.
void CheckIfCanScroll(const Ostrel::Ref<Ostrel::ScrollRect>& scrollRect);

using TransformPredicate = std::function<bool(const Ostrel::Ref<Ostrel::Transform>&)>;
// The direct children in sibling order that the predicate accepts (all without a predicate),
// as a new list. A missing t answers std::nullopt, told apart from an empty list.
std::optional<std::vector<Ostrel::Ref<Ostrel::Transform>>> GetChilds(const Ostrel::Ref<Ostrel::Transform>& t,
                                                                     const TransformPredicate& predicate = {});
// Appends every descendant depth first (a child, its descendants, then the next child);
// results is not cleared. Nothing when t or results is missing.
void GetAllChildRecurse(const Ostrel::Ref<Ostrel::Transform>& t, std::vector<Ostrel::Ref<Ostrel::Transform>>* results);

// The first T on c's scene object, else a new one added there; none for a missing c.
template <class T>
Ostrel::Ref<T> GetOrAddComponent(const Ostrel::Ref<Ostrel::Component>& c) {
    if (!c) return {};
    const auto object = c->GetSceneObject();
    if (!object) return {};
    if (auto existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

// Removes the first T on c's scene object within this call, when there is one.
template <class T>
void DestroyImmediateComponentIfExist(const Ostrel::Ref<Ostrel::Component>& c) {
    if (!c) return;
    const auto object = c->GetSceneObject();
    if (!object) return;
    if (auto existing = object->GetComponent<T>()) Ostrel::DestroyImmediate(existing);
}

// The signed angle in degrees from (0, 1) to up, counter-clockwise positive; 0 for an up
// shorter than 1e-15.
float SignedAngleFromUp(Ostrel::Vector2 up);
// World rotation (0, 0, SignedAngleFromUp(up)): the transform's up axis turns toward up.
void SetDir(const Ostrel::Ref<Ostrel::Transform>& tr, Ostrel::Vector2 up);

}  // namespace Game::MethodExtensions
