#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace Ostrel {

class Player;
class VirtualCamera;

// The live virtual cameras of one player, in the order they went live.
class VirtualCameraRegistry {
public:
    explicit VirtualCameraRegistry(Player&) {}

    static VirtualCameraRegistry& Current();

    void Add(const Ref<VirtualCamera>& vcam);
    void Remove(const VirtualCamera& vcam);
    // The highest priority; on a tie the one that went live last. None when there is none.
    // The reference is valid until the next change of the list: copy it to keep it.
    const Ref<VirtualCamera>& Active() const;

private:
    std::vector<Ref<VirtualCamera>> live_;
};

}  // namespace Ostrel
