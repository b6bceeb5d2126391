#include "ostrel/platform/engine/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Ostrel {
namespace {

bool InName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$';
}

}  // namespace

std::string Demangled(const char* name) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable{abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          std::free};
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string WithDemangledNames(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const bool startsName = text.compare(i, 2, "_Z") == 0 && (i == 0 || !InName(text[i - 1]));
        if (!startsName) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && InName(text[end])) ++end;
        out += Demangled(std::string(text.substr(i, end - i)).c_str());
        i = end;
    }
    return out;
}

}  // namespace Ostrel
