#include "ostrel/platform/vcam/detail/VirtualCameraRegistry.h"

#include <algorithm>

namespace Ostrel {

void VirtualCameraRegistry::Add(const Ref<VirtualCamera>& vcam) {
    std::erase_if(live_, [&](const Ref<VirtualCamera>& entry) { return entry.Raw() == vcam.Raw(); });
    live_.push_back(vcam);
    active_ = Choose();
}

void VirtualCameraRegistry::Remove(const VirtualCamera& vcam) {
    std::erase_if(live_, [&](const Ref<VirtualCamera>& entry) { return entry.Raw() == &vcam; });
    active_ = Choose();
}

Ref<VirtualCamera> VirtualCameraRegistry::Choose() const {
    const Ref<VirtualCamera>* best = nullptr;
    for (const auto& entry : live_) {
        if (entry && (best == nullptr || entry.Raw()->Priority() >= best->Raw()->Priority())) best = &entry;
    }
    return best != nullptr ? *best : Ref<VirtualCamera>{};
}

}  // namespace Ostrel
