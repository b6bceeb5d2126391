/*
 * Stores a window's named values and actions in two separate maps, each allocated by its first
 * accepted write. Reads treat a missing map like a missing key, so an unused record needs no
 * setup.
 */
#include "ostrel/ui/core/UIWindowContextData.h"

namespace Game::UI {

UIWindowContextData::UIWindowContextData(std::string dataName, std::any data, const ValueMap& dataDic)
    : name(std::move(dataName)), data(std::move(data)) {
    // If dataDic is empty or holds just an empty key, no value map is created.
    for (const auto& [key, value] : dataDic) Item(key, value);
}

std::any UIWindowContextData::Item(const std::string& key) const {
    if (!m_DicDatas || key.empty()) return {};
    const auto it = m_DicDatas->find(key);
    return it == m_DicDatas->end() ? std::any{} : it->second;
}

void UIWindowContextData::Item(const std::string& key, std::any value) {
    if (key.empty()) return;
    if (!m_DicDatas) m_DicDatas = std::make_unique<ValueMap>();
    (*m_DicDatas)[key] = std::move(value);
}

void UIWindowContextData::Remove(const std::string& key) {
    // Erasing the last entry keeps the map itself, so HasValueMap stays true.
    if (m_DicDatas && !key.empty()) m_DicDatas->erase(key);
}

bool UIWindowContextData::ContainsKey(const std::string& key) const {
    // Tells a stored empty any apart from an absent key, which the keyed read cannot.
    return m_DicDatas && !key.empty() && m_DicDatas->contains(key);
}

void UIWindowContextData::AddAction(const std::string& key, Action action) {
    if (!action || key.empty()) return;
    if (!m_DicActions) m_DicActions = std::make_unique<std::map<std::string, Action>>();
    (*m_DicActions)[key] = std::move(action);
}

void UIWindowContextData::RemoveAction(const std::string& key) {
    if (m_DicActions && !key.empty()) m_DicActions->erase(key);
}

bool UIWindowContextData::ContainsActionKey(const std::string& key) const {
    return m_DicActions && !key.empty() && m_DicActions->contains(key);
}

UIWindowContextData::Action UIWindowContextData::GetAction(const std::string& key) const {
    if (!m_DicActions || key.empty()) return {};
    const auto it = m_DicActions->find(key);
    // Returns a copy, which stays callable after RemoveAction.
    return it == m_DicActions->end() ? Action{} : it->second;
}

const UIWindowContextData::ValueMap& UIWindowContextData::GetEnumerator() const {
    // Static, so the returned reference outlives the call.
    static const ValueMap none;
    return m_DicDatas ? *m_DicDatas : none;
}

}  // namespace Game::UI
