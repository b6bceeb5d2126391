#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

// The readable form of a C++ name as the compiler mangles it ("_ZN6MyGame7MyEntry4HelpEv" reads
// "MyGame::MyEntry::Help()"); a name that is not mangled comes back as it is.
std::string Demangled(const char* name);

// The text with every mangled name in it replaced by its readable form, as for the dynamic
// loader's messages ("undefined symbol: _ZN...").
std::string WithDemangledNames(std::string_view text);

}  // namespace Ostrel
