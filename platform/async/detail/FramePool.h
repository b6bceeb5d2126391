#pragma once

#include <cstddef>

namespace Ostrel::Detail {

// Coroutine frames of tasks are allocated and freed in bursts (thousands per frame, one size
// per coroutine); recycling them per thread keeps that off the general-purpose heap. Under
// AddressSanitizer frames come from the heap, so frame misuse stays visible.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;
    // Under AddressSanitizer, pools this thread's frames after all: for the pool's own tests.
    static void PoolThisThread() noexcept;
};

// Standard allocator over the pool, for the shared states of tasks.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Ostrel::Detail
