/*
 * Creates scene objects and runs their active state, components and teardown. RefreshActive
 * derives whether an object is active from its own flag, its scene and its parent, then passes a
 * change on to components and children. DestroyNow walks a subtree children first and has
 * FinishDestroy take down each object. Callbacks may change the lists during these walks, which
 * therefore use copies. Torn-down components and objects go to the graveyard and are not freed on
 * the spot.
 */
#include "ostrel/platform/engine/SceneObject.h"

#include <algorithm>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(SceneObject);

Ref<SceneObject> SceneObject::Create(std::string name, Space space) {
    return SceneGraph::NewObject(std::move(name), false, space);
}

Ref<SceneObject> SceneObject::CreateUI(std::string name, Space space) {
    return SceneGraph::NewObject(std::move(name), true, space);
}

Ref<Transform> SceneObject::GetTransform() const { return Ref<Transform>::From(transform_); }

Ref<Scene> SceneObject::GetScene() const { return Ref<Scene>::From(scene_); }

void SceneObject::SetActive(bool active) {
    // Below an inactive parent only the own flag changes; callbacks follow when the parent becomes
    // active and refreshes its children.
    if (IsDestroyed() || activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    if (IsDestroyed()) return;
    const Transform* parent = transform_ ? transform_->parent_ : nullptr;
    const bool parentActive = parent == nullptr || parent->owner_->activeInHierarchy_;
    const bool now = activeSelf_ && scene_ != nullptr && parentActive;
    // An unchanged result ends the walk here, since the children depend on this object only
    // through this value. A child switched off by itself thus gets no callbacks when its parent
    // toggles.
    if (now == activeInHierarchy_) return;
    // Stored before the callbacks, so that they see the new state and Attach activates a component
    // they add.
    activeInHierarchy_ = now;
    // Callbacks may add or remove components; walk a snapshot.
    const std::vector<std::shared_ptr<Component>> snapshot = components_;
    for (const auto& c : snapshot) {
        if (now) {
            ComponentRunner::Activate(*c);
        } else {
            ComponentRunner::Deactivate(*c);
            // Comes after Deactivate, so that a routine started by its callback is stopped as
            // well.
            RoutineRunner::StopAll(*c);
        }
    }
    if (transform_ == nullptr) return;
    const std::vector<Transform*> children = transform_->children_;
    for (Transform* child : children) {
        if (!child->IsDestroyed() && child->owner_) child->owner_->RefreshActive();
    }
}

Component& SceneObject::Attach(std::shared_ptr<Component> component) {
    if (IsDestroyed()) throw NullReferenceError("cannot add a component to a destroyed scene object");
    // Taken before the move below, which leaves the pointer empty.
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) ComponentRunner::Activate(c);
    return c;
}

Ref<Component> SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.IsA(TypeOf<Component>())) throw TypeError("'" + type.fullName + "' is not a component type");
    // Covers types derived from Transform too, such as the rectangle transform; the transform is
    // attached by SceneGraph::NewObject alone.
    if (type.IsA(TypeOf<Transform>())) throw TypeError("a scene object has exactly one transform");
    if (!type.CanCreate()) throw TypeError("'" + type.fullName + "' cannot be created: " + type.WhyNotCreatable());
    auto component = std::dynamic_pointer_cast<Component>(type.factory());
    if (!component) throw TypeError("'" + type.fullName + "' did not make a component");
    return Ref<Component>::From(Attach(std::move(component)));
}

// Answers the first match in the order of attachment, derived types included, or an empty
// reference. Whether the object is active plays no part.
Ref<Component> SceneObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (!c->IsDestroyed() && c->GetType().IsA(type)) return Ref<Component>::From(c.get());
    }
    return {};
}

// The active state in hierarchy is left out because it is derived from activeSelf, the scene and
// the parent.
void SceneObject::Reflect(FieldVisitor& visitor) {
    visitor.Field("activeSelf", activeSelf_);
    visitor.Field("layer", layer_);
}

void SceneObject::DestroyNow() {
    // The destroying flag stops a second teardown when a callback destroys the same object again.
    if (IsDestroyed() || destroying_) return;
    // The subtree goes children first, by iteration: a hierarchy of any depth fits the stack.
    struct Level {
        SceneObject* object;
        std::vector<Transform*> children;  // as they were when the level was entered
        std::size_t next = 0;
    };
    const auto enter = [](SceneObject& object) {
        object.destroying_ = true;
        return Level{&object, object.transform_ ? object.transform_->children_ : std::vector<Transform*>{}};
    };
    std::vector<Level> levels;
    levels.push_back(enter(*this));
    // For a parent A with children B and C, the order of finishing is B, C, A.
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next < level.children.size()) {
            SceneObject* child = level.children[level.next++]->owner_;
            // The push may move the vector's storage and leave the level reference dangling, so
            // the loop starts over and fetches it anew.
            if (child != nullptr && !child->IsDestroyed() && !child->destroying_) levels.push_back(enter(*child));
            continue;
        }
        // Children a callback added meanwhile go with their parent too.
        SceneObject& object = *level.object;
        std::vector<Transform*> late;
        if (object.transform_ != nullptr) {
            for (Transform* child : object.transform_->children_) {
                if (child->owner_ != nullptr && !child->owner_->IsDestroyed() && !child->owner_->destroying_)
                    late.push_back(child);
            }
        }
        if (!late.empty()) {
            level.children = std::move(late);
            level.next = 0;
            continue;
        }
        // Popped first, as the level is done; the object reference points at the scene object
        // itself and stays valid.
        levels.pop_back();
        object.FinishDestroy();
    }
}

void SceneObject::FinishDestroy() {
    if (activeInHierarchy_) {
        // Cleared before the callbacks, so that a component they add is not activated any more.
        activeInHierarchy_ = false;
        const auto snapshot = components_;
        for (const auto& c : snapshot) ComponentRunner::Deactivate(*c);
    }
    // A fresh copy, which also takes in components that the deactivation callbacks added.
    const auto snapshot = components_;
    for (const auto& c : snapshot) ComponentRunner::Finish(*c);
    if (transform_ != nullptr) {
        // The children are all destroyed: their parent drops its list once instead of each
        // child erasing itself from it, which made wide teardowns quadratic.
        for (Transform* child : transform_->children_) child->parent_ = nullptr;
        transform_->children_.clear();
    }
    if (transform_ != nullptr && transform_->parent_ != nullptr) {
        Transform* parent = transform_->parent_;
        transform_->parent_ = nullptr;
        // A parent under destruction clears its whole list itself, so only a surviving parent
        // needs the entry erased.
        if (!parent->owner_ || !parent->owner_->destroying_) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), transform_), siblings.end());
        }
    } else {
        // Without a parent the object is a root or a template; RemoveRoot does nothing for a
        // template beyond resetting the index.
        SceneGraph::RemoveRoot(*this);
    }
    for (auto& c : components_) SceneGraph::Bury(std::move(c));
    components_.clear();
    transform_ = nullptr;
    scene_ = nullptr;
    ObjectLifetime::MarkDestroyed(*this);
    // Disown takes the object out of the player's list, and Bury keeps it alive while this method
    // and its callers return.
    SceneGraph::Bury(SceneGraph::Disown(*this));
}

}  // namespace Ostrel
