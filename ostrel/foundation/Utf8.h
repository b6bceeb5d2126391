#pragma once

#include <string>
#include <string_view>

namespace Game::Utf8 {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValid(std::string_view bytes) noexcept;

// The bytes as UTF-8 text: every ill-formed part becomes U+FFFD, one per maximal ill-formed
// subsequence (the usual decoder practice), and well-formed input comes back unchanged.
std::string Sanitize(std::string_view bytes);

}  // namespace Game::Utf8
