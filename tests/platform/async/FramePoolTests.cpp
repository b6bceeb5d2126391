#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "ostrel/platform/async/detail/FramePool.h"

using Ostrel::Detail::FramePool;

namespace {

constexpr std::size_t BlocksPerChunk = 1024;  // the pool's chunk size, in blocks

// Runs body on a thread of its own, whose pool starts empty.
void OnFreshThread(const std::function<void()>& body) {
    std::thread thread([&] {
        FramePool::PoolThisThread();
        body();
    });
    thread.join();
}

std::vector<char*> Take(std::size_t count, std::size_t size) {
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(static_cast<char*>(FramePool::Allocate(size)));
    return blocks;
}

// With every chunk full, the pool's free blocks are exactly those given back: each take must
// answer the lowest of them, whatever the order of gives and takes before it.
TEST(FramePoolTest, EveryTakeAnswersTheLowestFreeBlock) {
    OnFreshThread([] {
        constexpr std::size_t size = 80;
        std::vector<char*> live = Take(3 * BlocksPerChunk, size);
        std::set<char*, std::less<>> free;
        std::mt19937 random(7);
        for (int step = 0; step < 20000; ++step) {
            const bool give = free.empty() || (!live.empty() && random() % 2 == 0);
            if (give) {
                const std::size_t at = random() % live.size();
                free.insert(live[at]);
                FramePool::Release(live[at], size);
                live[at] = live.back();
                live.pop_back();
            } else {
                char* const block = static_cast<char*>(FramePool::Allocate(size));
                ASSERT_EQ(block, *free.begin()) << "step " << step;
                free.erase(free.begin());
                live.push_back(block);
            }
        }
        for (char* block : live) FramePool::Release(block, size);
    });
}

// Frames given back in the order they were taken (a burst ending), then taken again.
TEST(FramePoolTest, ABurstGivenBackInOrderIsTakenAgainInAddressOrder) {
    OnFreshThread([] {
        constexpr std::size_t size = 96;
        std::vector<char*> first = Take(2 * BlocksPerChunk, size);
        std::vector<char*> sorted = first;
        std::sort(sorted.begin(), sorted.end(), std::less<>{});
        for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], 96);
        for (char* block : first) FramePool::Release(block, size);
        const std::vector<char*> second = Take(2 * BlocksPerChunk, size);
        EXPECT_EQ(second, sorted);
        for (char* block : second) FramePool::Release(block, size);
    });
}

// Sizes of one class share blocks; other classes and frames too big for the pool do not.
TEST(FramePoolTest, ClassesKeepApartAndLargeFramesComeFromTheHeap) {
    OnFreshThread([] {
        char* const small = static_cast<char*>(FramePool::Allocate(33));
        FramePool::Release(small, 33);
        EXPECT_EQ(FramePool::Allocate(48), small);  // 33 and 48 bytes share a class
        char* const other = static_cast<char*>(FramePool::Allocate(64));
        EXPECT_NE(other, small);
        void* const large = FramePool::Allocate(64 * 1024);
        ASSERT_NE(large, nullptr);
        FramePool::Release(large, 64 * 1024);
        FramePool::Release(other, 64);
        FramePool::Release(small, 48);
    });
}

}  // namespace
