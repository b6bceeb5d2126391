#include "ostrel/platform/async/detail/FramePool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace Ostrel::Detail {

[[gnu::tls_model("initial-exec")]] constinit thread_local std::array<WordCache, PoolClasses> poolCaches{};

namespace {

#if defined(__SANITIZE_ADDRESS__)
[[gnu::tls_model("initial-exec")]] thread_local bool pooledHere = false;
bool Pooled() { return pooledHere; }
#else
constexpr bool Pooled() { return true; }
#endif

constexpr std::size_t BlocksPerChunk = 1024;
constexpr std::size_t MaskWords = BlocksPerChunk / 64;
// Chunks start on a cache line: a block whose size is a multiple of it (a small frame with its
// task's state) then never straddles two.
constexpr std::align_val_t ChunkAlignment{64};

// Set once this thread's pool is gone: frames freed later (static destruction) are left to
// the end of the process, as their chunks may be gone.
[[gnu::tls_model("initial-exec")]] thread_local bool poolGone = false;

struct Chunk {
    char* memory;
    std::uint32_t freeCount = BlocksPerChunk;
    std::uint32_t firstWord = 0;                // no free block in the words before it
    std::array<std::uint64_t, MaskWords> free;  // a set bit is a free block
};

// The blocks of one size, in chunks kept in address order. A block is always taken at the
// lowest free address, so however frames come and go, the ones alive stay packed and in
// address order instead of scattering over a long run (as a free list's order does). That
// holds with the word caches too: every free block outside the take word lies above it (a
// block given back below it makes its word the take word), and the give word goes back to the
// bitmap before the next take word is chosen.
class SizeClass {
public:
    explicit SizeClass(std::size_t index) : index_(index), blockSize_(PoolBlockSize(index)) {}
    SizeClass(const SizeClass&) = delete;
    SizeClass& operator=(const SizeClass&) = delete;

    ~SizeClass() {
        Flush(take_);
        Flush(give_);
        // Chunks with blocks still alive at thread exit are left for the process's end.
        for (const Chunk& chunk : chunks_) {
            if (chunk.freeCount == BlocksPerChunk) ::operator delete(chunk.memory, ChunkAlignment);
        }
    }

    // The take word is empty: caches the lowest word with a free block, adding a chunk when
    // every chunk is full.
    void Refill() {
        Flush(take_);
        Flush(give_);
        std::size_t c = firstWithFree_;
        while (c < chunks_.size() && chunks_[c].freeCount == 0) ++c;
        if (c == chunks_.size()) c = AddChunk();
        firstWithFree_ = c;
        Chunk& chunk = chunks_[c];
        std::size_t w = chunk.firstWord;
        while (chunk.free[w] == 0) ++w;
        chunk.firstWord = static_cast<std::uint32_t>(w);
        Cache(take_, c, w);
    }

    // A block outside both cached words.
    void Give(char* block) noexcept {
        const std::size_t c = ChunkOf(block);
        Chunk& chunk = chunks_[c];
        const std::size_t index = PoolIndexOf(static_cast<std::size_t>(block - chunk.memory), index_);
        const std::size_t w = index / 64;
        chunk.free[w] |= std::uint64_t{1} << (index % 64);
        ++chunk.freeCount;
        chunk.firstWord = std::min(chunk.firstWord, static_cast<std::uint32_t>(w));
        firstWithFree_ = std::min(firstWithFree_, c);
        const char* const takeBase = poolCaches[index_].take.base;
        if (takeBase == nullptr || std::less<const char*>{}(block, takeBase)) {
            Flush(take_);
            Cache(take_, c, w);
        } else {
            Flush(give_);
            Cache(give_, c, w);
        }
    }

private:
    // Where a cached word belongs, and which of the two it is.
    struct Place {
        CachedWord WordCache::*slot;
        std::size_t chunk = 0;
        std::size_t word = 0;
    };

    // Moves a word's free blocks from its chunk's bitmap into the cached word.
    void Cache(Place& place, std::size_t c, std::size_t w) noexcept {
        Chunk& chunk = chunks_[c];
        CachedWord& word = poolCaches[index_].*place.slot;
        word.bits = std::exchange(chunk.free[w], 0);
        chunk.freeCount -= static_cast<std::uint32_t>(std::popcount(word.bits));
        word.base = chunk.memory + w * 64 * blockSize_;
        place.chunk = c;
        place.word = w;
    }

    // Hands a cached word's blocks back to its chunk's bitmap.
    void Flush(Place& place) noexcept {
        CachedWord& word = poolCaches[index_].*place.slot;
        if (word.base == nullptr) return;
        Chunk& chunk = chunks_[place.chunk];
        chunk.free[place.word] |= word.bits;
        chunk.freeCount += static_cast<std::uint32_t>(std::popcount(word.bits));
        if (word.bits != 0) {
            chunk.firstWord = std::min(chunk.firstWord, static_cast<std::uint32_t>(place.word));
            firstWithFree_ = std::min(firstWithFree_, place.chunk);
        }
        word = {};
    }

    // Every other chunk is full (and the cache empty) when this is called: the new one is the
    // first with room.
    std::size_t AddChunk() {
        Chunk chunk;
        chunk.free.fill(~std::uint64_t{0});
        chunks_.reserve(chunks_.size() + 1);  // so that the insert below cannot throw
        chunk.memory = static_cast<char*>(::operator new(BlocksPerChunk* blockSize_, ChunkAlignment));
        const auto at =
            std::upper_bound(chunks_.begin(), chunks_.end(), chunk.memory,
                             [](const char* p, const Chunk& c) { return std::less<const char*>{}(p, c.memory); });
        return static_cast<std::size_t>(chunks_.insert(at, chunk) - chunks_.begin());
    }

    // Frames are mostly freed near the one freed before: that chunk is tried first.
    std::size_t ChunkOf(const char* block) noexcept {
        const Chunk& last = chunks_[lastGiven_ < chunks_.size() ? lastGiven_ : 0];
        if (!std::less<const char*>{}(block, last.memory) &&
            std::less<const char*>{}(block, last.memory + BlocksPerChunk * blockSize_)) {
            return static_cast<std::size_t>(&last - chunks_.data());
        }
        // The last chunk starting at or before the block holds it.
        const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), block, [](const char* p, const Chunk& c) {
            return std::less<const char*>{}(p, c.memory);
        });
        lastGiven_ = static_cast<std::size_t>(after - 1 - chunks_.begin());
        return lastGiven_;
    }

    const std::size_t index_;
    const std::size_t blockSize_;
    std::vector<Chunk> chunks_;
    std::size_t firstWithFree_ = 0;  // every chunk before it is full
    std::size_t lastGiven_ = 0;
    Place take_{&WordCache::take};
    Place give_{&WordCache::give};
};

template <std::size_t... I>
std::array<SizeClass, PoolClasses> MakeClasses(std::index_sequence<I...>) {
    return {SizeClass(I)...};
}

class Pool {
public:
    ~Pool() {
        poolGone = true;  // the classes hand their caches back below; takes go to the heap
    }
    SizeClass& Class(std::size_t index) { return classes_[index]; }

private:
    std::array<SizeClass, PoolClasses> classes_ = MakeClasses(std::make_index_sequence<PoolClasses>{});
};

Pool& ThreadPool() {
    [[gnu::tls_model("initial-exec")]] thread_local Pool pool;
    return pool;
}

}  // namespace

void* FramePool::AllocateSlowly(std::size_t index, std::size_t size) {
    if (!Pooled() || index >= PoolClasses) return ::operator new(size);
    CachedWord& take = poolCaches[index].take;
    if (take.bits == 0) {
        if (poolGone) return ::operator new(size);
        ThreadPool().Class(index).Refill();
    }
    const auto bit = static_cast<std::size_t>(std::countr_zero(take.bits));
    take.bits &= take.bits - 1;
    return take.base + bit * PoolBlockSize(index);
}

void FramePool::ReleaseSlowly(void* frame, std::size_t index) noexcept {
    if (!Pooled() || index >= PoolClasses) {
        ::operator delete(frame);
        return;
    }
    if (GiveToCachedWord(frame, index)) return;
    if (poolGone) return;  // its chunk may be gone with the pool; the process is ending
    ThreadPool().Class(index).Give(static_cast<char*>(frame));
}

void FramePool::PoolThisThread() noexcept {
#if defined(__SANITIZE_ADDRESS__)
    pooledHere = true;
#endif
}

}  // namespace Ostrel::Detail
