#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrel {
class Object;
}

namespace Ostrel::Detail {

// From each object of a hierarchy being copied to its copy. One slot array, open addressing:
// a copy of many thousand objects then costs no allocation and no pointer chase per object.
class CopyMap {
public:
    // Room for count entries without growing.
    void Reserve(std::size_t count) {
        if (count * 2 > slots_.size()) Rehash(std::bit_ceil(count * 2 < MinSlots ? MinSlots : count * 2));
    }

    // The first copy noted for a source stays.
    void Insert(const Object* source, Object* copy) {
        if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? MinSlots : slots_.size() * 2);
        Slot& slot = slots_[IndexOf(source)];
        if (slot.source != nullptr) return;
        slot = {source, copy};
        ++size_;
    }

    // The copy of source, or none when source is not part of the hierarchy.
    Object* Find(const Object* source) const {
        if (slots_.empty() || source == nullptr) return nullptr;
        return slots_[IndexOf(source)].copy;
    }

private:
    struct Slot {
        const Object* source = nullptr;
        Object* copy = nullptr;
    };
    static constexpr std::size_t MinSlots = 16;

    // The slot that holds source, or the empty one where it would go.
    std::size_t IndexOf(const Object* source) const {
        const std::size_t mask = slots_.size() - 1;
        // Objects are at least 16 bytes apart: the low bits say nothing.
        std::size_t i =
            static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(source) >> 4) * 0x9E3779B97F4A7C15ULL >> 32) &
            mask;
        while (slots_[i].source != nullptr && slots_[i].source != source) i = (i + 1) & mask;
        return i;
    }

    void Rehash(std::size_t slotCount) {
        std::vector<Slot> old(slotCount);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.source != nullptr) slots_[IndexOf(slot.source)] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace Ostrel::Detail
