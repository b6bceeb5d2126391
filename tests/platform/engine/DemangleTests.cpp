/*
 * Checks that mangled C++ names inside a longer text are replaced by readable ones, while the text
 * around them and words that merely resemble such names come back unchanged.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/Demangle.h"

namespace {

TEST(Demangle, TheLoadersMessagesReadAsSourceNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"undefined symbol: _ZN6MyGame7MyEntry4HelpEv", "undefined symbol: MyGame::MyEntry::Help()"},
        {"_ZTVN6MyGame7MyEntryE, and _Z3addii", "vtable for MyGame::MyEntry, and add(int, int)"},
        {"no names here, nor in a_Zone or _Zzz", "no names here, nor in a_Zone or _Zzz"},
        {"", ""},
    };
    for (const auto& [text, readable] : cases) EXPECT_EQ(Ostrel::WithDemangledNames(text), readable) << text;
}

}  // namespace
