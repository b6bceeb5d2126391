#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Per label (group) name, the content addresses that carry it. An empty table stands for none.
class CatalogueKeyInLables {
public:
    std::map<std::string, std::vector<std::string>, std::less<>> dic_Key_Lable_Value_Address;

    // The stored list itself (the caller's changes change the record), or nullptr when the
    // group is not in the table; a nullptr name answers nullptr.
    std::vector<std::string>* GetKeys(std::string_view groupName);
    std::vector<std::string>* GetKeys(const char* groupName);
};
