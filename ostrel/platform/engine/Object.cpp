/*
 * Numbers objects as they are constructed, and marks and counts them as they are destroyed.
 */
#include "ostrel/platform/engine/Object.h"

#include <atomic>

#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {
namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

// Relaxed order is enough: ids need only be distinct.
Object::Object() : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

void Object::DestroyNow() {
    destroyed_ = true;
    ObjectLifetime::CountDestruction();
}

std::string Object::ToString() const { return name_ + " (" + GetType().fullName + ")"; }

}  // namespace Ostrel
