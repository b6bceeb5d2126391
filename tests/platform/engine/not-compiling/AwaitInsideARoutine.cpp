// Must not compile: a routine only yields. Stopping a routine frees its frame, which an awaited
// task or wait would still resume.
#include <coroutine>

#include "ostrel/platform/engine/Routine.h"

Ostrel::Routine AwaitsInsideARoutine() {
    co_await std::suspend_always{};
    co_yield nullptr;
}
