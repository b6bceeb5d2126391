#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Ostrel::WebAddress {

// The address of the file at the relative path under base, built with libcurl's URL parser:
// each segment of path is percent-escaped ("a b.txt" as "a%20b.txt", "a#b.txt" as "a%23b.txt")
// and joined to base's path with one '/'; base's query, if any, stays. Answers none, and why
// in error, when base is not an address libcurl can parse.
std::optional<std::string> FileUnder(const std::string& base, std::string_view path, std::string& error);

}  // namespace Ostrel::WebAddress
