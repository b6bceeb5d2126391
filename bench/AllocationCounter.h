#pragma once

// Counts heap allocations of the benchmark program. Include from exactly one source file of a
// benchmark program: it replaces the global allocation functions.

#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchAllocations {
inline std::atomic<long long> allocations{0};

// Out of line, so the compiler does not pair the frees with the news it sees.
[[gnu::noinline]] inline void Release(void* p) noexcept { std::free(p); }

inline long long Count() { return allocations.load(std::memory_order_relaxed); }
}  // namespace BenchAllocations

void* operator new(std::size_t size) {
    BenchAllocations::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { BenchAllocations::Release(p); }
void operator delete[](void* p) noexcept { BenchAllocations::Release(p); }
void operator delete(void* p, std::size_t) noexcept { BenchAllocations::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { BenchAllocations::Release(p); }
