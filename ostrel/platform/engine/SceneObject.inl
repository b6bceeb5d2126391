#pragma once

// Template members of SceneObject and Component; included at the end of SceneObject.h.

#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

namespace Detail {
template <class T>
ComponentRef<T> MakeComponentRef(Component& component, T* typed) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return Ref<T>::From(typed);
    } else {
        return InterfaceRef<T>(Ref<Component>::From(component), typed);
    }
}
}  // namespace Detail

template <class T>
Ref<T> SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(std::is_same_v<typename T::DeclaredType, T>, "declare OSTREL_OBJECT(T, Base) in T's body");
    return Ref<T>::From(static_cast<T&>(Attach(std::make_shared<T>())));
}

template <class T>
ComponentRef<T> SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) return Detail::MakeComponentRef<T>(*c, typed);
    }
    return {};
}

template <class T>
std::vector<ComponentRef<T>> SceneObject::GetComponents() const {
    std::vector<ComponentRef<T>> found;
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(Detail::MakeComponentRef<T>(*c, typed));
    }
    return found;
}

template <class F>
void SceneObject::ForEachInSubtree(bool includeInactive, F&& f) const {
    const bool active = InTemplateSpace() ? activeSelf_ : activeInHierarchy_;
    if (IsDestroyed() || (!includeInactive && !active)) return;
    if (!f(*this)) return;
    for (const Transform* child : transform_->children_) {
        child->GetSceneObject()->ForEachInSubtree(includeInactive, f);
    }
}

template <class T>
ComponentRef<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
    ComponentRef<T> found;
    ForEachInSubtree(includeInactive, [&](const SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
        return !found;
    });
    return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(bool includeInactive, std::vector<ComponentRef<T>>& results) const {
    ForEachInSubtree(includeInactive, [&](const SceneObject& o) {
        for (const auto& c : o.components_) {
            if (c->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) results.push_back(Detail::MakeComponentRef<T>(*c, typed));
        }
        return true;
    });
}

template <class T>
std::vector<ComponentRef<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<ComponentRef<T>> found;
    GetComponentsInChildren<T>(includeInactive, found);
    return found;
}

template <class T>
ComponentRef<T> SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent_) {
        if (auto found = t->GetSceneObject()->GetComponent<T>()) return found;
    }
    return {};
}

template <class T>
ComponentRef<T> Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : ComponentRef<T>{};
}

template <class T>
ComponentRef<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : ComponentRef<T>{};
}

template <class T>
std::vector<ComponentRef<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<ComponentRef<T>>{};
}

template <class T>
ComponentRef<T> Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : ComponentRef<T>{};
}

}  // namespace Ostrel
