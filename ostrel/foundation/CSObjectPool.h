#pragma once

#include <functional>
#include <memory>
#include <stack>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/TypeInfo.h"

namespace Game::ObjPool {

// A stack of spare objects of one class; an empty pool makes a new one.
//
// Objects are handed out as std::shared_ptr<T>: the pool's objects are shared by
// identity (the caller and the pool hold the same object), and "already in the pool"
// means the very same object, which pointer identity gives; memory stays owned
// whichever side drops it last. Main thread only.
template <class T>
class CSObjectPool {
public:
    using Item = std::shared_ptr<T>;
    using Callback = std::function<void(const Item&)>;

    CSObjectPool(Callback onPop = nullptr, Callback onPush = nullptr)
        : m_OnPop(std::move(onPop)), m_OnPush(std::move(onPush)) {}

    Item Pop() {
        Item obj;
        if (!m_ObjStack.empty()) {
            obj = std::move(m_ObjStack.top());
            m_ObjStack.pop();
        } else {
            obj = std::make_shared<T>();
        }
        if (obj && m_OnPop) m_OnPop(obj);
        return obj;
    }

    void Push(Item obj) {
        if (!obj) return;
        // Only the top is compared: a double give-back with another one in between
        // goes unnoticed, so each object must be given back once.
        if (!m_ObjStack.empty() && m_ObjStack.top() == obj) {
            Ostrel::Log::Error("CSObjectPool error. Trying to push object that is already in the pool, obj = " +
                               TextOf(*obj));
            return;
        }
        if (m_OnPush) m_OnPush(obj);
        m_ObjStack.push(std::move(obj));
    }

    std::size_t Count() const { return m_ObjStack.size(); }

private:
    static std::string TextOf(const T& obj) {
        if constexpr (std::is_base_of_v<Ostrel::Object, T>) {
            return obj.ToString();
        } else if constexpr (requires {
                                 { obj.ToString() } -> std::convertible_to<std::string>;
                             }) {
            return obj.ToString();
        } else {
            // Like a plain object's default text: its type's full name.
            return Ostrel::Detail::FullTypeName(typeid(T));
        }
    }

    std::stack<Item, std::vector<Item>> m_ObjStack;
    Callback m_OnPop;
    Callback m_OnPush;
};

}  // namespace Game::ObjPool
