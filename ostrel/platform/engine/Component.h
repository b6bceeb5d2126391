#pragma once

#include <vector>

#include "ostrel/platform/engine/InterfaceRef.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Routine.h"

namespace Ostrel {

class SceneObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the On* callbacks in the
// frame order of the player loop.
class Component : public Object {
    OSTREL_OBJECT(Component, Object)

public:
    Component() = default;

    Ref<SceneObject> GetSceneObject() const;
    Ref<Transform> GetTransform() const;
    const std::string& ObjectName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    ComponentRef<T> GetComponent() const;
    template <class T>
    ComponentRef<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<ComponentRef<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    ComponentRef<T> GetComponentInParent() const;

    // Runs the routine up to its first wait, then steps it in the routine phase.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    std::string ToString() const override;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnFrameEnd() {}
    virtual void OnDestroy() {}

    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class ComponentRunner;
    friend class SceneGraph;
    friend class Instantiator;
    friend class Transform;
    friend class Player;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // active in hierarchy and enabled, with its enable callback run
    // Places in the player's per-frame lists (update, frame end) while live and started, for
    // the callbacks the type overrides, and in the list of pending starts while queued.
    static constexpr std::size_t NotListed = static_cast<std::size_t>(-1);
    std::size_t callbackIndex_[2] = {NotListed, NotListed};
    std::size_t startIndex_ = NotListed;
};

}  // namespace Ostrel
