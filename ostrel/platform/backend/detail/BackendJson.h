#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Ostrel::BackendJson {

// text as one JSON document, or a discarded value with why not in problem: nested deeper
// than MaxJsonNesting (refused before anything is built, so a hostile document costs no
// memory or stack), or not JSON.
nlohmann::json Parse(std::string_view text, std::string& problem);

// value is an integer from low to high; unsigned values past the signed range included.
bool IsIntegerIn(const nlohmann::json& value, long long low, long long high);

}  // namespace Ostrel::BackendJson
