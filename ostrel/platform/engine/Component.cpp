/*
 * Runs a component's life from creation through enabling and disabling to destruction, and keeps
 * its places in the player's lists. Activate and Deactivate are the two sides of live_: the first
 * queues a pending start or joins the frame lists, the second leaves the frame lists. Finish takes
 * a component out of everything, and DestroyNow then removes it from its owner. The callbacks may
 * call back into these methods, so flags are set before a callback and conditions are checked
 * again after it.
 */
#include "ostrel/platform/engine/Component.h"

#include <algorithm>

#include "ostrel/platform/engine/detail/EngineInternals.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Component);

Ref<SceneObject> Component::GetSceneObject() const { return Ref<SceneObject>::From(owner_); }

Ref<Transform> Component::GetTransform() const { return owner_ ? owner_->GetTransform() : Ref<Transform>{}; }

// Returns a reference, hence the static string for a component without an owner.
const std::string& Component::ObjectName() const {
    static const std::string none;
    return owner_ ? owner_->Name() : none;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    // Stored before the hierarchy check, so a change made on an inactive object counts when
    // Activate later reads it. Activate also needs the new value to get past its own check.
    enabled_ = enabled;
    if (owner_ == nullptr || !owner_->ActiveInHierarchy()) return;
    if (enabled) {
        ComponentRunner::Activate(*this);
    } else {
        ComponentRunner::Deactivate(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object has to be active; a disabled component on it may still start routines.
    if (IsDestroyed() || owner_ == nullptr || !owner_->ActiveInHierarchy()) {
        throw EngineError("cannot start a routine on " + ToString() + ": its object is not active");
    }
    return RoutineRunner::Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // A handle to another component's routine is ignored.
    if (handle && handle.State()->owner == this) RoutineRunner::Stop(*handle.State());
}

void Component::StopAllRoutines() { RoutineRunner::StopAll(*this); }

std::string Component::ToString() const { return ObjectName() + " (" + GetType().fullName + ")"; }

void Component::DestroyNow() {
    if (IsDestroyed()) return;
    if (owner_ != nullptr && owner_->transform_ == this && !owner_->IsDestroyed()) {
        throw EngineError("a transform is destroyed only with its scene object");
    }
    // Finish clears owner_, so it is saved first.
    SceneObject* owner = owner_;
    ComponentRunner::Finish(*this);
    if (owner == nullptr) return;
    auto& list = owner->components_;
    // Searched only after Finish, because the callbacks run there could change the list and
    // invalidate an earlier iterator.
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it != list.end()) {
        SceneGraph::Bury(*it);
        list.erase(it);
    }
}

void ComponentRunner::Activate(Component& c) {
    if (c.IsDestroyed() || c.owner_ == nullptr) return;
    // OnCreate runs once, even for a disabled component, and the flag is set first so that a
    // nested Activate does not run it again.
    if (!c.created_) {
        c.created_ = true;
        Guard([&] { c.OnCreate(); });
    }
    // OnCreate may have disabled, destroyed or already activated the component, so everything is
    // checked afresh.
    if (!c.enabled_ || c.live_ || c.IsDestroyed() || !c.owner_ || !c.owner_->ActiveInHierarchy()) return;
    Player& player = Player::Current();
    c.live_ = true;
    if (c.started_) AddUpdater(c);
    // Deactivate leaves a pending start queued, so disabling and enabling again before it runs
    // must not queue a second one.
    if (!c.started_ && c.startIndex_ == Component::NotListed) {
        c.startIndex_ = player.pendingStarts_.size();
        player.pendingStarts_.push_back(&c);
    }
    Guard([&] { c.OnEnable(); });
}

void ComponentRunner::Deactivate(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    RemoveUpdater(c);
    Guard([&] { c.OnDisable(); });
}

void ComponentRunner::AddUpdater(Component& c) {
    const unsigned callbacks = c.FrameCallbacks();
    Player& player = Player::Current();
    for (int phase = 0; phase < 2; ++phase) {
        // Bit 0 and bit 1 of the callbacks stand for the two lists; a component already listed is
        // not added twice.
        if ((callbacks & (1u << phase)) == 0 || c.callbackIndex_[phase] != Component::NotListed) continue;
        auto& list = player.callbackLists_[phase];
        c.callbackIndex_[phase] = list.items.size();
        list.items.push_back(&c);
    }
}

void ComponentRunner::RemoveUpdater(Component& c) {
    Player& player = Player::Current();
    for (int phase = 0; phase < 2; ++phase) {
        std::size_t& index = c.callbackIndex_[phase];
        if (index == Component::NotListed) continue;
        // Leave a hole: a phase may be walking the list; holes are closed between phases.
        auto& list = player.callbackLists_[phase];
        list.items[index] = nullptr;
        list.holes = true;
        index = Component::NotListed;
    }
}

// The order matters: OnDisable and OnDestroy still see the owner and an object not yet marked
// destroyed, and a component that was never created gets no OnDestroy.
void ComponentRunner::Finish(Component& c) {
    if (c.IsDestroyed()) return;
    Deactivate(c);
    RoutineRunner::StopAll(c);
    if (c.startIndex_ != Component::NotListed) {
        // A hole, not an erase: tearing down many fresh objects stays linear.
        Player::Current().pendingStarts_[c.startIndex_] = nullptr;
        c.startIndex_ = Component::NotListed;
    }
    if (c.created_) Guard([&] { c.OnDestroy(); });
    ObjectLifetime::MarkDestroyed(c);
    c.owner_ = nullptr;
}

}  // namespace Ostrel
