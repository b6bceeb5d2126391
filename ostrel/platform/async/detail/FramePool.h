#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Ostrel::Detail {

// Free blocks of 64-block words held apart from the chunks' bitmaps: frames come and go in
// bursts close together, and most takes and gives then touch only these. Per size class, takes
// come from the lowest word with a free block; blocks given back to another word gather in a
// second word, which goes back to its bitmap when a give reaches yet another word.
struct CachedWord {
    std::uint64_t bits = 0;
    char* base = nullptr;  // the word's first block; none when nothing is cached
};
struct WordCache {
    CachedWord take;
    CachedWord give;
};

inline constexpr std::size_t PoolGranule = 16;
inline constexpr std::size_t PoolClasses = 128;  // frames up to 2 KiB are pooled

constexpr std::size_t PoolClassOf(std::size_t size) { return (size - 1) / PoolGranule; }  // 0 wraps round
constexpr std::size_t PoolBlockSize(std::size_t index) { return (index + 1) * PoolGranule; }

// 2^32 / block size, rounded up: a block's place from its offset within a chunk is then a
// multiply, exact for every offset a chunk has.
inline constexpr auto poolInverses = [] {
    std::array<std::uint64_t, PoolClasses> table{};
    for (std::size_t i = 0; i < PoolClasses; ++i)
        table[i] = ((std::uint64_t{1} << 32) + PoolBlockSize(i) - 1) / PoolBlockSize(i);
    return table;
}();

// A block's place from its offset within a chunk (or a word).
inline std::size_t PoolIndexOf(std::size_t offset, std::size_t index) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(offset) * poolInverses[index]) >> 32);
}

// This thread's cached words, one pair per size class. Constant-initialised, so that it is
// reached without a thread-local guard, from any library.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local std::array<WordCache, PoolClasses> poolCaches;

// Coroutine frames of tasks are allocated and freed in bursts (thousands per frame, one size
// per coroutine); recycling them per thread keeps that off the general-purpose heap. The
// common cases are inlined here; the pool itself is in FramePool.cpp. Under AddressSanitizer
// frames come from the heap, so frame misuse stays visible.
class FramePool {
public:
    // A block's size class: PoolClasses for blocks too large for the pool.
    static constexpr std::size_t ClassOf(std::size_t size) {
        const std::size_t index = PoolClassOf(size);
        return index < PoolClasses ? index : PoolClasses;
    }

    static void* Allocate(std::size_t size) { return AllocateInClass(ClassOf(size), size); }
    static void Release(void* frame, std::size_t size) noexcept { ReleaseInClass(frame, ClassOf(size)); }

    // The same for a class already known (ClassOf(size)).
    static void* AllocateInClass(std::size_t index, std::size_t size) {
#if !defined(__SANITIZE_ADDRESS__)
        if (index < PoolClasses) [[likely]] {
            CachedWord& take = poolCaches[index].take;
            if (take.bits != 0) [[likely]] {
                const auto bit = static_cast<std::size_t>(std::countr_zero(take.bits));
                take.bits &= take.bits - 1;
                return take.base + bit * PoolBlockSize(index);
            }
        }
#endif
        return AllocateSlowly(index, size);
    }

    static void ReleaseInClass(void* frame, std::size_t index) noexcept {
#if !defined(__SANITIZE_ADDRESS__)
        if (index < PoolClasses && GiveToCachedWord(frame, index)) [[likely]]
            return;
#endif
        ReleaseSlowly(frame, index);
    }

    // Under AddressSanitizer, pools this thread's frames after all: for the pool's own tests.
    static void PoolThisThread() noexcept;

private:
    // Answers whether frame lies in one of its class's cached words, setting its bit if so.
    static bool GiveToCachedWord(const void* frame, std::size_t index) {
        WordCache& cache = poolCaches[index];
        CachedWord* word = &cache.take;
        std::uintptr_t offset = OffsetIn(*word, frame);
        if (!Holds(*word, offset, index)) {
            word = &cache.give;
            offset = OffsetIn(*word, frame);
            if (!Holds(*word, offset, index)) return false;
        }
        word->bits |= std::uint64_t{1} << PoolIndexOf(offset, index);
        return true;
    }

    // Below the word, the difference wraps round to a large number.
    static std::uintptr_t OffsetIn(const CachedWord& word, const void* block) {
        return reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(word.base);
    }
    static bool Holds(const CachedWord& word, std::uintptr_t offset, std::size_t index) {
        return offset < 64 * PoolBlockSize(index) && word.base != nullptr;
    }

    // Everything the inlined cases leave: other sizes, empty or missed words, the heap.
    static void* AllocateSlowly(std::size_t index, std::size_t size);
    static void ReleaseSlowly(void* frame, std::size_t index) noexcept;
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
