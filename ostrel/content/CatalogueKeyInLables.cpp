/*
 * Finds a group's address list without copying it; the pointer overload tests for null before a
 * string_view is built.
 */
#include "ostrel/content/CatalogueKeyInLables.h"

std::vector<std::string>* CatalogueKeyInLables::GetKeys(std::string_view groupName) {
    const auto found = dic_Key_Lable_Value_Address.find(groupName);
    return found == dic_Key_Lable_Value_Address.end() ? nullptr : &found->second;
}

std::vector<std::string>* CatalogueKeyInLables::GetKeys(const char* groupName) {
    return groupName == nullptr ? nullptr : GetKeys(std::string_view(groupName));
}
