/*
 * Keeps the current player's live virtual cameras in a list whose order settles ties, and searches
 * it for the active one on each request, so a changed priority counts at the next call.
 */
#include "platform/vcam/detail/VirtualCameraRegistry.h"

#include <algorithm>

#include "platform/engine/Player.h"
#include "platform/vcam/VirtualCamera.h"

namespace Ostrel {

VirtualCameraRegistry& VirtualCameraRegistry::Current() { return Player::Current().Service<VirtualCameraRegistry>(); }

void VirtualCameraRegistry::Add(const Ref<VirtualCamera>& vcam) {
    // Adding a camera again moves it to the end, making it the latest, and never lists it twice.
    Remove(*vcam);
    live_.push_back(vcam);
}

void VirtualCameraRegistry::Remove(const VirtualCamera& vcam) {
    std::erase_if(live_, [&](const Ref<VirtualCamera>& entry) { return entry.Raw() == &vcam; });
}

const Ref<VirtualCamera>& VirtualCameraRegistry::Active() const {
    static const Ref<VirtualCamera> none;
    const Ref<VirtualCamera>* best = nullptr;
    for (const auto& entry : live_) {
        // The >= lets later entries win ties: priorities 10, 20, 20 give the third.
        if (entry && (best == nullptr || entry.Raw()->priority >= best->Raw()->priority)) best = &entry;
    }
    return best != nullptr ? *best : none;
}

}  // namespace Ostrel
