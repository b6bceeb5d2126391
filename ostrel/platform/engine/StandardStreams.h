#pragma once

#include <string_view>

namespace Ostrel {

// Flushes standard output and standard error and answers whether everything written to them
// arrived. A stream that lost some is said on the other one, which is all that is left:
// "<program>: cannot write to standard output: No space left on device". A program ends with
// a failing exit code then, as a usage text or a report that did not arrive is a failure too.
bool FlushStandardStreams(std::string_view program);

}  // namespace Ostrel
