#include "ostrel/platform/vcam/detail/VirtualCameraRegistry.h"

#include <algorithm>

namespace Ostrel {

void VirtualCameraRegistry::Add(const Ref<VirtualCamera>& vcam) {
    Remove(*vcam);
    live_.push_back(vcam);
}

void VirtualCameraRegistry::Remove(const VirtualCamera& vcam) {
    std::erase_if(live_, [&](const Ref<VirtualCamera>& entry) { return entry.Raw() == &vcam; });
}

}  // namespace Ostrel
