#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class SceneObject;
class Component;
class Player;

// A loaded scene: the root objects it holds.
class Scene final : public Object {
    OSTREL_OBJECT(Scene, Object)

public:
    Scene() = default;
    std::vector<Ref<SceneObject>> RootObjects() const;
    bool IsLoaded() const { return !IsDestroyed(); }

private:
    friend class SceneGraph;
    friend class SceneManager;
    // In order, with a hole (none) where a root left: a root leaves in constant time, so that
    // unloading a scene of many roots stays linear. Holes are closed once they are half the
    // list, and before the list is read by position.
    std::vector<SceneObject*> roots_;
    std::size_t holes_ = 0;
};

// The loaded scenes and the active one.
class SceneManager {
public:
    static Ref<Scene> CreateScene(std::string name);
    static Ref<Scene> ActiveScene();
    static void SetActiveScene(const Ref<Scene>& scene);
    static std::vector<Ref<Scene>> LoadedScenes();
    // Destroys every object of the scene at once; the next loaded scene becomes active.
    static void UnloadScene(const Ref<Scene>& scene);
    // Called with (previous, next) whenever the active scene changes.
    static int AddActiveSceneChanged(std::function<void(const Ref<Scene>&, const Ref<Scene>&)> handler);
    static void RemoveActiveSceneChanged(int id);

    // The first live, enabled component of the type on an active object of the loaded scenes.
    template <class T>
    static Ref<T> FindFirstComponent();
    static Ref<Component> FindFirstComponent(const TypeInfo& type);

private:
    static void RaiseActiveSceneChanged(Player& player, Scene* previous, Scene* next);
};

template <class T>
Ref<T> SceneManager::FindFirstComponent() {
    return RefCast<T>(FindFirstComponent(TypeOf<T>()));
}

}  // namespace Ostrel
