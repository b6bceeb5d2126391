/*
 * Gives each engine object a process-wide number; relaxed atomic order suffices since only
 * uniqueness matters.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace Ostrel {
namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

std::string Object::ToString() const { return name_ + " (" + GetType().fullName + ")"; }

}  // namespace Ostrel
