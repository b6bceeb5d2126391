#include "platform/async/detail/FramePool.h"

#include <array>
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
constexpr std::size_t Classes = 128;  // frames up to 2 KiB are recycled
constexpr std::size_t KeptPerClass = 1 << 20;

// Set once this thread's pool is gone: frames freed later (static destruction) use the heap.
[[gnu::tls_model("initial-exec")]] thread_local bool poolGone = false;

class Pool {
public:
    ~Pool() {
        poolGone = true;
        for (auto& list : free_) {
            for (void* frame : list) ::operator delete(frame);
        }
    }
    void* Take(std::size_t index) {
        auto& list = free_[index];
        if (list.empty()) return ::operator new((index + 1) * Granule);
        void* frame = list.back();
        list.pop_back();
        return frame;
    }
    void Give(std::size_t index, void* frame) noexcept {
        auto& list = free_[index];
        if (list.size() >= KeptPerClass) {
            ::operator delete(frame);
            return;
        }
        try {
            list.push_back(frame);
        } catch (...) {
            ::operator delete(frame);
        }
    }

private:
    std::array<std::vector<void*>, Classes> free_;
};

Pool& ThreadPool() {
    [[gnu::tls_model("initial-exec")]] thread_local Pool pool;
    return pool;
}

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    if (!Pooled || poolGone || size == 0 || ClassOf(size) >= Classes) return ::operator new(size);
    return ThreadPool().Take(ClassOf(size));
}

void FramePool::Release(void* frame, std::size_t size) noexcept {
    if (!Pooled || poolGone || size == 0 || ClassOf(size) >= Classes) {
        ::operator delete(frame);
        return;
    }
    ThreadPool().Give(ClassOf(size), frame);
}

}  // namespace Ostrel::Detail
