#pragma once

#include <cstddef>
#include <string_view>

namespace Ostrel {

// No real settings file, catalog or template nests arrays and objects this deep; readers
// refuse deeper documents before building them, so that a hostile one costs no memory.
inline constexpr std::size_t MaxJsonNesting = 512;

// True when text, read as JSON, opens more than limit arrays and objects inside one another.
// Brackets inside strings do not count; the text is not otherwise checked.
bool NestsDeeperThan(std::string_view text, std::size_t limit = MaxJsonNesting);

}  // namespace Ostrel
