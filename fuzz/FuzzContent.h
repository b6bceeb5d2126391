#pragma once

#include <memory>
#include <string>

#include "ostrel/platform/catalog/ContentSource.h"

namespace Ostrel::Fuzz {

// A content source holding one file of each asset type, as the tests' sample pack has them:
// note.txt (text), click.wav (audio), gray.shader (shader), other.json (template).
std::shared_ptr<MemorySource> FixtureFiles();

// Catalog entries for those files (a JSON list's members, without the brackets), so a
// catalog around a fuzzed file can give it neighbours to depend on.
std::string FixtureEntries();

}  // namespace Ostrel::Fuzz
