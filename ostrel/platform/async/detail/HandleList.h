#pragma once

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <memory>
#include <utility>

namespace Ostrel::Detail {

// Waiting coroutines in the order they were added. There is always room for one more, so that
// an add is a store and a compare on the awaiters' hot path, and growing happens after it.
class HandleList {
public:
    HandleList()
        : items_(std::make_unique<std::coroutine_handle<>[]>(InitialCapacity)),
          end_(items_.get()),
          limit_(items_.get() + InitialCapacity) {}
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    void Push(std::coroutine_handle<> waiting) {
        *end_++ = waiting;
        if (end_ == limit_) [[unlikely]]
            Grow();
    }

    std::size_t Size() const noexcept { return static_cast<std::size_t>(end_ - items_.get()); }
    bool Empty() const noexcept { return end_ == items_.get(); }
    void Clear() noexcept { end_ = items_.get(); }
    const std::coroutine_handle<>* begin() const noexcept { return items_.get(); }
    const std::coroutine_handle<>* end() const noexcept { return end_; }
    std::coroutine_handle<> operator[](std::size_t i) const noexcept { return items_[i]; }

    void Swap(HandleList& other) noexcept {
        std::swap(items_, other.items_);
        std::swap(end_, other.end_);
        std::swap(limit_, other.limit_);
    }

private:
    static constexpr std::size_t InitialCapacity = 64;

    // Out of memory, the add is taken back: its awaiter raises, as nothing will resume it.
    [[gnu::noinline]] void Grow() {
        const std::size_t size = Size();
        try {
            auto grown = std::make_unique<std::coroutine_handle<>[]>(2 * size);
            std::copy(items_.get(), end_, grown.get());
            items_ = std::move(grown);
        } catch (...) {
            --end_;
            throw;
        }
        end_ = items_.get() + size;
        limit_ = items_.get() + 2 * size;
    }

    std::unique_ptr<std::coroutine_handle<>[]> items_;
    std::coroutine_handle<>* end_;
    std::coroutine_handle<>* limit_;
};

}  // namespace Ostrel::Detail
