#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Game::UI {

// The record handed to a window's show, hide or reset, passed unchanged (null allowed) to its
// hooks, listeners and animations. Windows receive it as UIWindowContextData::Ptr.
//
// The payload and the named values are std::any: an empty any is the null object, and a
// value may be anything copyable (share an object by storing a std::shared_ptr or a Ref).
// Actions are std::function<void()>; an empty function is the null action. Keys compare
// exactly; an empty key is never stored. Enumeration yields the named values in key order.
class UIWindowContextData {
public:
    using Ptr = std::shared_ptr<UIWindowContextData>;
    using Action = std::function<void()>;
    using ValueMap = std::map<std::string, std::any>;

    UIWindowContextData() = default;
    explicit UIWindowContextData(std::string dataName) : name(std::move(dataName)) {}
    UIWindowContextData(std::string dataName, std::any data) : name(std::move(dataName)), data(std::move(data)) {}
    // Copies each entry of dataDic through the keyed write, so an empty key is dropped.
    UIWindowContextData(std::string dataName, std::any data, const ValueMap& dataDic);

    UIWindowContextData(const UIWindowContextData&) = delete;
    UIWindowContextData& operator=(const UIWindowContextData&) = delete;

    // Keyed read: the stored value, or an empty any (no map, empty key, absent key).
    std::any Item(const std::string& key) const;
    // Keyed write: replaces the value under the key; an empty key does nothing.
    void Item(const std::string& key, std::any value);
    void Add(const std::string& key, std::any value) { Item(key, std::move(value)); }
    void Remove(const std::string& key);
    bool ContainsKey(const std::string& key) const;

    // An empty key or an empty action does nothing (an action already stored stays).
    void AddAction(const std::string& key, Action action);
    void RemoveAction(const std::string& key);
    bool ContainsActionKey(const std::string& key) const;
    // The stored action, or an empty one.
    Action GetAction(const std::string& key) const;

    // The (key, value) pairs of the value map; empty when no value map exists.
    const ValueMap& GetEnumerator() const;
    ValueMap::const_iterator begin() const { return GetEnumerator().begin(); }
    ValueMap::const_iterator end() const { return GetEnumerator().end(); }
    // Whether the maps exist yet (each is made by its first insertion).
    bool HasValueMap() const { return m_DicDatas != nullptr; }
    bool HasActionMap() const { return m_DicActions != nullptr; }

    const std::string name;
    std::any data;

private:
    std::unique_ptr<ValueMap> m_DicDatas;
    std::unique_ptr<std::map<std::string, Action>> m_DicActions;
};

}  // namespace Game::UI
