#pragma once

// Template members of SceneObject and Component; included at the end of SceneObject.h.

#include "platform/engine/Transform.h"

namespace Ostrel {

template <class T>
Ref<T> SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(std::is_same_v<typename T::DeclaredType, T>, "declare OSTREL_OBJECT(T, Base) in T's body");
    return Ref<T>::From(static_cast<T&>(Attach(std::make_shared<T>())));
}

template <class T>
Ref<T> SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) return Ref<T>::From(typed);
    }
    return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
    std::vector<Ref<T>> found;
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(Ref<T>::From(typed));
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
Ref<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
    Ref<T> found;
    ForEachInSubtree(includeInactive, [&](const SceneObject& o) {
        if (!found) found = o.GetComponent<T>();
        return !found;
    });
    return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(bool includeInactive, std::vector<Ref<T>>& results) const {
    ForEachInSubtree(includeInactive, [&](const SceneObject& o) {
        for (const auto& c : o.components_) {
            if (c->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(c.get())) results.push_back(Ref<T>::From(typed));
        }
        return true;
    });
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> found;
    GetComponentsInChildren(includeInactive, found);
    return found;
}

template <class T>
Ref<T> SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent_) {
        if (auto found = t->GetSceneObject()->GetComponent<T>()) return found;
    }
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : Ref<T>{};
}

template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : Ref<T>{};
}

template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>{};
}

template <class T>
Ref<T> Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : Ref<T>{};
}

}  // namespace Ostrel
