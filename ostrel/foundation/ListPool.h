#pragma once

#include <memory>
#include <vector>

#include "ostrel/foundation/CSObjectPool.h"

namespace Game::ObjPool {

// One process-wide pool of lists per element type; lists come out empty.
// Main thread only. Not for use from other static initialisers (the pool is a
// template static and is ready from the start of main).
template <class T>
class ListPool {
public:
    using List = std::shared_ptr<std::vector<T>>;

    ListPool() = delete;

    static List Pop() { return m_Pools.Pop(); }
    // The list is emptied before it is stored.
    static void Push(List list) { m_Pools.Push(std::move(list)); }

private:
    inline static CSObjectPool<std::vector<T>> m_Pools{nullptr, [](const List& list) { list->clear(); }};
};

}  // namespace Game::ObjPool
