#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Game::UI::Core {

// A map that enumerates in insertion order, except that an entry added after removals takes
// the place of the most recently removed entry; emptying it starts the order afresh. The
// window registries keep this order: it decides top-window ties, the order of the shown
// windows and the order of hide-all and destroy-all.
template <class K, class V>
class WindowRegistry {
public:
    std::size_t Count() const { return index_.size(); }
    bool ContainsKey(const K& key) const { return index_.contains(key); }

    // The value under key, or nullptr; valid until the registry next changes.
    const V* Find(const K& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value;
    }
    V* Find(const K& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value;
    }

    // False (and nothing changes) when the key is present.
    bool TryAdd(const K& key, V value) {
        if (index_.contains(key)) return false;
        std::size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot] = Slot{key, std::move(value), true};
        } else {
            slot = slots_.size();
            slots_.push_back(Slot{key, std::move(value), true});
        }
        index_.emplace(key, slot);
        return true;
    }

    void Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            TryAdd(key, std::move(value));
        }
    }

    bool Remove(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t slot = it->second;
        index_.erase(it);
        slots_[slot] = Slot{};
        if (index_.empty()) {
            Clear();
        } else {
            free_.push_back(slot);
        }
        return true;
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        index_.clear();
    }

    // The (key, value) pairs in enumeration order, as a copy that later changes do not touch.
    std::vector<std::pair<K, V>> Entries() const {
        std::vector<std::pair<K, V>> out;
        out.reserve(index_.size());
        for (const Slot& s : slots_) {
            if (s.used) out.emplace_back(s.key, s.value);
        }
        return out;
    }

private:
    struct Slot {
        K key{};
        V value{};
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::size_t> free_;  // the most recently freed last
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace Game::UI::Core
