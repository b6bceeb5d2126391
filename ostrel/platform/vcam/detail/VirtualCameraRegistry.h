#pragma once

#include <vector>

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

// The live virtual cameras of one player, in the order they went live, and the one of them
// that drives: chosen again whenever the list or a priority changes, not on every frame.
class VirtualCameraRegistry {
public:
    explicit VirtualCameraRegistry(Player&) {}

    // Inline with Active(): the driver asks for both on every frame.
    static VirtualCameraRegistry& Current() { return Player::Current().Service<VirtualCameraRegistry>(); }

    void Add(const Ref<VirtualCamera>& vcam);
    void Remove(const VirtualCamera& vcam);
    // A live camera's priority changed.
    void Reorder() { active_ = Choose(); }
    // The highest priority; on a tie the one that went live last. None when there is none.
    // The reference is valid until the next change of the list: copy it to keep it.
    const Ref<VirtualCamera>& Active() {
        // A camera leaves the list as it is disabled or destroyed; this catches one whose
        // own disable hook was bypassed.
        if (active_.Raw() != nullptr && active_.Raw()->IsDestroyed()) [[unlikely]]
            return ChooseAgain();
        return active_;
    }

private:
    // Out of line and last: it keeps the frame's path free of the saves that a call needs.
    [[gnu::noinline]] const Ref<VirtualCamera>& ChooseAgain() {
        active_ = Choose();
        return active_;
    }
    Ref<VirtualCamera> Choose() const;

    std::vector<Ref<VirtualCamera>> live_;
    Ref<VirtualCamera> active_;
};

}  // namespace Ostrel
