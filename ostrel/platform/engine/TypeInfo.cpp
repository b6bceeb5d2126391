#include "ostrel/platform/engine/TypeInfo.h"

#include "ostrel/platform/engine/Demangle.h"
#include "ostrel/platform/engine/EngineError.h"

namespace Ostrel {
namespace Detail {

std::string FullTypeName(const std::type_info& info) {
    const std::string name = Demangled(info.name());
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::string ShortTypeName(const std::string& fullName) {
    // Last dotted segment outside template arguments, without the arguments.
    int depth = 0;
    std::size_t start = 0;
    std::size_t end = fullName.size();
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        const char c = fullName[i];
        if (c == '<') {
            if (depth == 0) end = i;
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == '.' && depth == 0) {
            start = i + 1;
            end = fullName.size();
        }
    }
    return fullName.substr(start, end - start);
}

}  // namespace Detail

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Register(const TypeInfo& type) {
    const auto [it, inserted] = byFullName_.emplace(type.fullName, &type);
    if (!inserted) return;
    byShortName_.emplace(type.shortName, &type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    const std::string key{name};
    if (const auto it = byFullName_.find(key); it != byFullName_.end()) return it->second;
    const auto [first, last] = byShortName_.equal_range(key);
    if (first == last || std::next(first) != last) return nullptr;
    return first->second;
}

const TypeInfo& TypeRegistry::Get(std::string_view name) const {
    const TypeInfo* type = Find(name);
    if (type == nullptr) throw TypeError("unknown type '" + std::string(name) + "'");
    return *type;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    all.reserve(byFullName_.size());
    for (const auto& [name, type] : byFullName_) all.push_back(type);
    return all;
}

}  // namespace Ostrel
