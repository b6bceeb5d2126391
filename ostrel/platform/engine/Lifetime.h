#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Ostrel {

class Transform;

// Marks the object for destruction at the end of the frame (a component alone, or a
// scene object with its whole subtree).
void Destroy(const Ref<Object>& object);
// Destroys at once, within this call.
void DestroyImmediate(const Ref<Object>& object);

// A copy of the object's hierarchy, references into the copied hierarchy remapped to the
// copies; placed under parent, else as a root of the active scene. NullReferenceError on none.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, const Ref<Transform>& parent = nullptr);

// Copies the hierarchy of the component's scene object and answers the copied component.
template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(const Ref<T>& original,
                                                            const Ref<Transform>& parent = nullptr);

namespace Detail {
Ref<Component> InstantiateComponent(const Ref<Component>& original, const Ref<Transform>& parent);
}

template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent) {
    return RefCast<T>(Detail::InstantiateComponent(original, parent));
}

}  // namespace Ostrel
