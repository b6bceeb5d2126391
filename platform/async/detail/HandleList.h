#pragma once

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <memory>
#include <utility>

namespace Ostrel::Detail {

// Waiting coroutines in the order they were added. There is always room for one more, so that
// an add, inlined into every awaiter, is a store and a compare, and growing happens after it.
class HandleList {
public:
    HandleList() : items_(std::make_unique<std::coroutine_handle<>[]>(InitialCapacity)) {}
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    void Push(std::coroutine_handle<> waiting) {
        items_[size_++] = waiting;
        if (size_ == capacity_) [[unlikely]]
            Grow();
    }

    std::size_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    void Clear() noexcept { size_ = 0; }
    const std::coroutine_handle<>* begin() const noexcept { return items_.get(); }
    const std::coroutine_handle<>* end() const noexcept { return items_.get() + size_; }
    std::coroutine_handle<> operator[](std::size_t i) const noexcept { return items_[i]; }

    void Swap(HandleList& other) noexcept {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    static constexpr std::size_t InitialCapacity = 64;

    // Out of memory, the add is taken back: its awaiter raises, as nothing will resume it.
    [[gnu::noinline]] void Grow() {
        try {
            auto grown = std::make_unique<std::coroutine_handle<>[]>(2 * capacity_);
            std::copy(items_.get(), items_.get() + size_, grown.get());
            items_ = std::move(grown);
            capacity_ *= 2;
        } catch (...) {
            --size_;
            throw;
        }
    }

    std::unique_ptr<std::coroutine_handle<>[]> items_;
    std::size_t size_ = 0;
    std::size_t capacity_ = InitialCapacity;
};

}  // namespace Ostrel::Detail
