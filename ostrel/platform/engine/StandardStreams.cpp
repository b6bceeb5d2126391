#include "ostrel/platform/engine/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace Ostrel {
namespace {

// Whether everything written to the stream reached it; when not, ": " and the reason, if the
// flush still knows it (an unbuffered stream failed at its write, which errno no longer tells).
bool Flushed(std::ostream& stream, std::FILE* file, std::string& reason) {
    // The standard streams write through the C streams, whose flush tells why it failed.
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    stream.flush();
    if (flushed && stream && std::ferror(file) == 0) return true;
    if (!flushed && error != 0) reason = std::string(": ") + std::strerror(error);
    return false;
}

}  // namespace

bool FlushStandardStreams(std::string_view program) {
    std::string reason;
    if (!Flushed(std::cout, stdout, reason)) {
        std::cerr << program << ": cannot write to standard output" << reason << "\n";
        std::cerr.flush();
        return false;
    }
    if (!Flushed(std::cerr, stderr, reason)) {
        std::cout << program << ": cannot write to standard error" << reason << "\n";
        std::cout.flush();
        return false;
    }
    return true;
}

}  // namespace Ostrel
