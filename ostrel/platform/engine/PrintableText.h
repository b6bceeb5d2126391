#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

// text for an error message or a log line: control characters written as \xNN, so that no
// outside text can end a line and forge the next one.
std::string PrintableText(std::string_view text);

}  // namespace Ostrel
