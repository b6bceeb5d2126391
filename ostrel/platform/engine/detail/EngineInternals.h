#pragma once

// Engine-internal helpers shared by the engine's own sources; not for use above the engine.

#include <memory>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Routine.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Ostrel {

struct RoutineState {
    Routine routine;
    Component* owner = nullptr;
    long long resumeFrame = 0;
    double resumeAt = 0;
    bool running = true;
};

// Callbacks and the live list of components.
class ComponentRunner {
public:
    // The object became active in hierarchy (or the component was added/enabled there).
    static void Activate(Component& c);
    static void Deactivate(Component& c);
    // The per-frame lists: live, started components that override a frame callback.
    static void AddUpdater(Component& c);
    static void RemoveUpdater(Component& c);
    // Runs the destruction callback and marks the component destroyed.
    static void Finish(Component& c);
    template <class F>
    static void Guard(F&& f) {
        try {
            f();
        } catch (...) {
            Player::ReportException(std::current_exception());
        }
    }
};

class RoutineRunner {
public:
    static RoutineHandle Start(Component& owner, Routine routine);
    static void Stop(RoutineState& state) { state.running = false; }
    static void StopAll(const Component& owner);
    static void Step(Player& player);
    static void Clear(Player& player);
};

// Hierarchy bookkeeping: scene roots, ownership by the player.
class SceneGraph {
public:
    static Ref<SceneObject> NewObject(std::string name, bool ui, SceneObject::Space space);
    static void AddRoot(SceneObject& object, Scene* scene);
    static void RemoveRoot(SceneObject& object);
    static void MoveToScene(SceneObject& object, Scene* scene);
    static void CloseRootHoles(Scene& scene);
    // The scene's roots in order, without holes.
    static const std::vector<SceneObject*>& Roots(Scene& scene);
    // Takes the player's ownership of the object away.
    static std::shared_ptr<SceneObject> Disown(const SceneObject& object);
    // Hands the object's memory to the end-of-frame release.
    static void Bury(std::shared_ptr<Object> object);
};

class ObjectLifetime {
public:
    static bool IsDestroyPending(const Object& o) { return o.destroyPending_; }
    static void QueueDestroy(const Ref<Object>& object) {
        object->destroyPending_ = true;
        Player::Current().destroyQueue_.push_back(object);
    }
    static void DestroyNow(Object& o) { o.DestroyNow(); }
    static void MarkDestroyed(Object& o) {
        o.destroyed_ = true;
        CountDestruction();
    }
    static void CountDestruction() {
        if (Player* player = Player::CurrentOrNull()) ++player->destructions_;
    }
    // Drops the references an object lists, so cycles between dead objects break.
    static void ReleaseReferences(Object& o);
};

}  // namespace Ostrel
