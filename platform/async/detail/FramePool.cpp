#include "platform/async/detail/FramePool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace Ostrel::Detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif

constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = 128;  // frames up to 2 KiB are pooled
constexpr std::size_t BlocksPerChunk = 1024;
constexpr std::size_t MaskWords = BlocksPerChunk / 64;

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
// address order instead of scattering over a long run (as a free list's order does).
class SizeClass {
public:
    ~SizeClass() {
        // Chunks with blocks still alive at thread exit are left for the process's end.
        for (const Chunk& chunk : chunks_) {
            if (chunk.freeCount == BlocksPerChunk) ::operator delete(chunk.memory);
        }
    }

    void* Take(std::size_t blockSize) {
        std::size_t c = firstWithFree_;
        while (c < chunks_.size() && chunks_[c].freeCount == 0) ++c;
        if (c == chunks_.size()) c = AddChunk(blockSize);
        firstWithFree_ = c;
        Chunk& chunk = chunks_[c];
        std::size_t w = chunk.firstWord;
        while (chunk.free[w] == 0) ++w;
        chunk.firstWord = static_cast<std::uint32_t>(w);
        const auto bit = static_cast<std::size_t>(std::countr_zero(chunk.free[w]));
        chunk.free[w] &= chunk.free[w] - 1;
        --chunk.freeCount;
        return chunk.memory + (w * 64 + bit) * blockSize;
    }

    void Give(void* block, std::size_t blockSize) noexcept {
        const std::size_t c = ChunkOf(static_cast<char*>(block), blockSize);
        Chunk& chunk = chunks_[c];
        const auto index = static_cast<std::size_t>(static_cast<char*>(block) - chunk.memory) / blockSize;
        const std::size_t w = index / 64;
        chunk.free[w] |= std::uint64_t{1} << (index % 64);
        ++chunk.freeCount;
        chunk.firstWord = std::min(chunk.firstWord, static_cast<std::uint32_t>(w));
        firstWithFree_ = std::min(firstWithFree_, c);
    }

private:
    // Every other chunk is full when this is called: the new one is the first with room.
    std::size_t AddChunk(std::size_t blockSize) {
        Chunk chunk;
        chunk.free.fill(~std::uint64_t{0});
        chunks_.reserve(chunks_.size() + 1);  // so that the insert below cannot throw
        chunk.memory = static_cast<char*>(::operator new(BlocksPerChunk* blockSize));
        const auto at =
            std::upper_bound(chunks_.begin(), chunks_.end(), chunk.memory,
                             [](const char* p, const Chunk& c) { return std::less<const char*>{}(p, c.memory); });
        return static_cast<std::size_t>(chunks_.insert(at, chunk) - chunks_.begin());
    }

    // Frames are mostly freed near the one freed before: that chunk is tried first.
    std::size_t ChunkOf(const char* block, std::size_t blockSize) noexcept {
        const Chunk& last = chunks_[lastGiven_ < chunks_.size() ? lastGiven_ : 0];
        if (!std::less<const char*>{}(block, last.memory) &&
            std::less<const char*>{}(block, last.memory + BlocksPerChunk * blockSize)) {
            return static_cast<std::size_t>(&last - chunks_.data());
        }
        // The last chunk starting at or before the block holds it.
        const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), block, [](const char* p, const Chunk& c) {
            return std::less<const char*>{}(p, c.memory);
        });
        lastGiven_ = static_cast<std::size_t>(after - 1 - chunks_.begin());
        return lastGiven_;
    }

    std::vector<Chunk> chunks_;
    std::size_t firstWithFree_ = 0;  // every chunk before it is full
    std::size_t lastGiven_ = 0;
};

class Pool {
public:
    ~Pool() { poolGone = true; }
    SizeClass& Class(std::size_t index) { return classes_[index]; }

private:
    std::array<SizeClass, Classes> classes_;
};

Pool& ThreadPool() {
    [[gnu::tls_model("initial-exec")]] thread_local Pool pool;
    return pool;
}

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }
std::size_t BlockSize(std::size_t index) { return (index + 1) * Granule; }

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    if (!Pooled || poolGone || size == 0 || ClassOf(size) >= Classes) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    return ThreadPool().Class(index).Take(BlockSize(index));
}

void FramePool::Release(void* frame, std::size_t size) noexcept {
    if (!Pooled || size == 0 || ClassOf(size) >= Classes) {
        ::operator delete(frame);
        return;
    }
    if (poolGone) return;  // its chunk may be gone with the pool; the process is ending
    const std::size_t index = ClassOf(size);
    ThreadPool().Class(index).Give(frame, BlockSize(index));
}

}  // namespace Ostrel::Detail
