/*
 * Keeps the loaded scenes and the lists that tell which object belongs where. SceneManager
 * creates, activates, searches and unloads scenes in the current player's tables, while SceneGraph
 * does the bookkeeping for new objects, roots, scene membership and ownership. The player's object
 * list owns the scene objects; a scene holds plain pointers to its roots. Each object stores its
 * index in both lists, so an index and its list must change together. What leaves the tables goes
 * through Bury into the player's graveyard.
 */
#include "ostrel/platform/engine/Scene.h"

#include <algorithm>

#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Scene);

std::vector<Ref<SceneObject>> Scene::RootObjects() const {
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(roots_.size());
    // Skips the holes that removed roots leave, so the result may be shorter than the list.
    for (SceneObject* o : roots_)
        if (o != nullptr) roots.push_back(Ref<SceneObject>::From(o));
    return roots;
}

void SceneManager::RaiseActiveSceneChanged(Player& player, Scene* previous, Scene* next) {
    // A handler may add or remove handlers while it runs; the copy keeps this loop valid, and one
    // removed meanwhile is still called this time.
    const auto handlers = player.sceneChanged_;
    for (const auto& entry : handlers) {
        const auto& handler = entry.second;
        ComponentRunner::Guard([&] { handler(Ref<Scene>::From(previous), Ref<Scene>::From(next)); });
    }
}

}  // namespace Ostrel

namespace Ostrel {

Ref<Scene> SceneManager::CreateScene(std::string name) {
    Player& player = Player::Current();
    auto scene = std::make_shared<Scene>();
    scene->SetName(std::move(name));
    player.scenes_.push_back(scene);
    // With no scene active, the new one takes the place and handlers get a null previous scene.
    // Later scenes are loaded without becoming active.
    if (player.activeScene_ == nullptr) {
        player.activeScene_ = scene.get();
        RaiseActiveSceneChanged(player, nullptr, scene.get());
    }
    return Ref<Scene>(scene);
}

Ref<Scene> SceneManager::ActiveScene() { return Ref<Scene>::From(Player::Current().activeScene_); }

void SceneManager::SetActiveScene(const Ref<Scene>& scene) {
    Player& player = Player::Current();
    Scene* next = scene.Get();
    if (next == nullptr) throw NullReferenceError("cannot activate a scene that is not loaded");
    if (next == player.activeScene_) return;
    Scene* previous = player.activeScene_;
    // Set before the handlers run, so that ActiveScene already answers the new scene inside them.
    player.activeScene_ = next;
    RaiseActiveSceneChanged(player, previous, next);
}

std::vector<Ref<Scene>> SceneManager::LoadedScenes() {
    std::vector<Ref<Scene>> scenes;
    for (const auto& s : Player::Current().scenes_) scenes.emplace_back(s);
    return scenes;
}

void SceneManager::UnloadScene(const Ref<Scene>& sceneRef) {
    Player& player = Player::Current();
    Scene* scene = sceneRef.Get();
    if (scene == nullptr) return;
    // Destroying a root punches a hole in the scene's list and may compact it, so the loop needs
    // its own copy.
    const std::vector<SceneObject*> roots = scene->roots_;
    for (SceneObject* root : roots)
        if (root != nullptr) DestroyImmediate(Ref<SceneObject>::From(root));
    auto& scenes = player.scenes_;
    const auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == scene; });
    // Holds the scene alive after it leaves the list, because the raw pointer is still used for
    // the event below.
    std::shared_ptr<Scene> owned = *it;
    scenes.erase(it);
    ObjectLifetime::MarkDestroyed(*scene);
    if (player.activeScene_ == scene) {
        // The oldest scene still loaded takes over, or none, in which case handlers receive a null
        // next scene.
        player.activeScene_ = scenes.empty() ? nullptr : scenes.front().get();
        RaiseActiveSceneChanged(player, scene, player.activeScene_);
    }
    SceneGraph::Bury(std::move(owned));
}

int SceneManager::AddActiveSceneChanged(std::function<void(const Ref<Scene>&, const Ref<Scene>&)> handler) {
    Player& player = Player::Current();
    const int id = player.nextSceneHandlerId_++;
    player.sceneChanged_.emplace(id, std::move(handler));
    return id;
}

void SceneManager::RemoveActiveSceneChanged(int id) { Player::Current().sceneChanged_.erase(id); }

namespace {
Ref<Component> FindInSubtree(const SceneObject& object, const TypeInfo& type) {
    // An inactive object ends the search of its whole subtree, as nothing below it can be active
    // in hierarchy.
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return {};
    if (auto found = object.GetComponent(type)) return found;
    const Transform& t = *object.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        if (auto found = FindInSubtree(*t.GetChild(i)->GetSceneObject(), type)) return found;
    }
    return {};
}
}  // namespace

// Searches scenes in load order and their roots in list order, each subtree depth first with a
// parent before its children.
Ref<Component> SceneManager::FindFirstComponent(const TypeInfo& type) {
    for (const auto& scene : Player::Current().scenes_) {
        for (SceneObject* root : scene->roots_) {
            if (root == nullptr) continue;
            if (auto found = FindInSubtree(*root, type)) return found;
        }
    }
    return {};
}

// ---- hierarchy bookkeeping ----

Ref<SceneObject> SceneGraph::NewObject(std::string name, bool ui, SceneObject::Space space) {
    Player& player = Player::Current();
    auto object = std::make_shared<SceneObject>();
    object->SetName(std::move(name));
    // The size before the push is the index the object is about to get; Disown relies on it.
    object->ownedIndex_ = player.objects_.size();
    player.objects_.push_back(object);
    std::shared_ptr<Transform> transform =
        ui ? std::static_pointer_cast<Transform>(std::make_shared<RectTransform>()) : std::make_shared<Transform>();
    object->transform_ = transform.get();
    Scene* scene = space == SceneObject::Space::ActiveScene ? player.activeScene_ : nullptr;
    // The scene is set before RefreshActive, which keeps an object without one inactive. Attach
    // runs while the object still counts as inactive, so the transform is activated once, by
    // RefreshActive.
    AddRoot(*object, scene);
    object->Attach(std::move(transform));
    object->RefreshActive();
    return Ref<SceneObject>(object);
}

void SceneGraph::AddRoot(SceneObject& object, Scene* scene) {
    MoveToScene(object, scene);
    // Template space has no root list, so such an object keeps the NotARoot index.
    if (scene == nullptr) return;
    object.rootIndex_ = scene->roots_.size();
    scene->roots_.push_back(&object);
}

void SceneGraph::RemoveRoot(SceneObject& object) {
    Scene* scene = object.scene_;
    // Clears the index in any case. NotARoot is the largest size value, so the range test below
    // also turns away objects that were never roots.
    const std::size_t index = std::exchange(object.rootIndex_, SceneObject::NotARoot);
    if (scene == nullptr || index >= scene->roots_.size() || scene->roots_[index] != &object) return;
    scene->roots_[index] = nullptr;
    // Compacts once more than half the entries are holes. With four entries, the second removal
    // gives 4 > 4 and leaves them, the third gives 6 > 4 and closes them. The cost is thus spread
    // over many removals.
    if (2 * ++scene->holes_ > scene->roots_.size()) CloseRootHoles(*scene);
}

void SceneGraph::CloseRootHoles(Scene& scene) {
    if (scene.holes_ == 0) return;
    std::size_t kept = 0;
    for (SceneObject* root : scene.roots_) {
        if (root == nullptr) continue;
        // Roots slide down in their old order: A, hole, C becomes A, C, and the index of C drops
        // from 2 to 1.
        root->rootIndex_ = kept;
        scene.roots_[kept++] = root;
    }
    scene.roots_.resize(kept);
    scene.holes_ = 0;
}

void SceneGraph::MoveToScene(SceneObject& object, Scene* scene) {
    // A subtree always shares one scene, so one already there is done; by iteration, for
    // hierarchies of any depth.
    if (object.scene_ == scene) return;
    if (object.transform_ == nullptr || object.transform_->children_.empty()) {
        object.scene_ = scene;  // a new object or a leaf: no list to walk
        return;
    }
    std::vector<SceneObject*> todo{&object};
    while (!todo.empty()) {
        SceneObject& next = *todo.back();
        todo.pop_back();
        next.scene_ = scene;
        if (next.transform_ == nullptr) continue;
        for (Transform* child : next.transform_->children_) {
            if (child->owner_ != nullptr) todo.push_back(child->owner_);
        }
    }
}

const std::vector<SceneObject*>& SceneGraph::Roots(Scene& scene) {
    // Callers read this list by position, so it must be free of holes first.
    CloseRootHoles(scene);
    return scene.roots_;
}

std::shared_ptr<SceneObject> SceneGraph::Disown(const SceneObject& object) {
    auto& objects = Player::Current().objects_;
    const std::size_t index = object.ownedIndex_;
    if (index >= objects.size() || objects[index].get() != &object) return {};  // another player's
    auto owned = std::move(objects[index]);
    // The last object fills the gap, which keeps removal constant in time but not the order.
    // Removing index 1 of five moves the object at 4 to slot 1 and updates its stored index.
    if (index + 1 < objects.size()) {
        objects[index] = std::move(objects.back());
        objects[index]->ownedIndex_ = index;
    }
    objects.pop_back();
    return owned;
}

void SceneGraph::Bury(std::shared_ptr<Object> object) {
    // The graveyard takes over the ownership, so code still running on the object does not lose
    // its memory here. An empty pointer is ignored.
    if (object) Player::Current().graveyard_.push_back(std::move(object));
}

}  // namespace Ostrel
