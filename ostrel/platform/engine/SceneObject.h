#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/InterfaceRef.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class Scene;
class Transform;

// A named node of a scene: one transform, any number of components, an own active flag.
// An object in no scene (template space) is never active in hierarchy: templates sit there.
class SceneObject final : public Object {
    OSTREL_OBJECT(SceneObject, Object)

public:
    enum class Space { ActiveScene, Template };

    SceneObject() = default;

    // A new object with a plain transform, in the active scene (or in template space).
    static Ref<SceneObject> Create(std::string name, Space space = Space::ActiveScene);
    // A new object whose transform is a UI rectangle transform.
    static Ref<SceneObject> CreateUI(std::string name, Space space = Space::ActiveScene);

    Ref<Transform> GetTransform() const;
    Ref<Scene> GetScene() const;
    bool InTemplateSpace() const { return scene_ == nullptr; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    template <class T>
    Ref<T> AddComponent();
    // Adds a component by registry entry; TypeError when the type is not a creatable component.
    Ref<Component> AddComponent(const TypeInfo& type);

    // T is a component type (answers Ref<T>) or an interface that components implement
    // (answers InterfaceRef<T>).
    template <class T>
    ComponentRef<T> GetComponent() const;
    Ref<Component> GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<ComponentRef<T>> GetComponents() const;
    // The subtree in hierarchy order (a parent before its children, depth first).
    template <class T>
    ComponentRef<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<ComponentRef<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<ComponentRef<T>>& results) const;
    template <class T>
    ComponentRef<T> GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    void Reflect(FieldVisitor& visitor) override;

protected:
    void DestroyNow() override;

private:
    friend class Transform;
    friend class SceneGraph;
    friend class Instantiator;
    friend class Component;

    Component& Attach(std::shared_ptr<Component> component);
    void RefreshActive();
    // Tears down this object alone; its children are destroyed already.
    void FinishDestroy();
    template <class F>
    void ForEachInSubtree(bool includeInactive, F&& f) const;

    std::vector<std::shared_ptr<Component>> components_;  // the transform first
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    // Its place in its scene's roots while it is one.
    static constexpr std::size_t NotARoot = static_cast<std::size_t>(-1);
    std::size_t rootIndex_ = NotARoot;
    // Its place in the player's list of owned objects.
    std::size_t ownedIndex_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool activeInHierarchy_ = false;
    int layer_ = 0;
};

}  // namespace Ostrel

#include "ostrel/platform/engine/SceneObject.inl"
