#pragma once

#include <vector>

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/vcam/VirtualCamera.h"

namespace Ostrel {

// The live virtual cameras of one player, in the order they went live.
class VirtualCameraRegistry {
public:
    explicit VirtualCameraRegistry(Player&) {}

    // Inline with Active(): the driver asks for both on every frame.
    static VirtualCameraRegistry& Current() { return Player::Current().Service<VirtualCameraRegistry>(); }

    void Add(const Ref<VirtualCamera>& vcam);
    void Remove(const VirtualCamera& vcam);
    // The highest priority; on a tie the one that went live last. None when there is none.
    // The reference is valid until the next change of the list: copy it to keep it.
    const Ref<VirtualCamera>& Active() const {
        const Ref<VirtualCamera>* best = nullptr;
        for (const auto& entry : live_) {
            if (entry && (best == nullptr || entry.Raw()->priority >= best->Raw()->priority)) best = &entry;
        }
        return best != nullptr ? *best : none_;
    }

private:
    std::vector<Ref<VirtualCamera>> live_;
    Ref<VirtualCamera> none_;
};

}  // namespace Ostrel
