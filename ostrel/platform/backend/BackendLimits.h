#pragma once

#include <cstddef>

namespace Ostrel {

// What one request may cost the backend, however it is sent; past a bound the request is
// refused (431 for the head, 413 for the body, 408 for the time) and its connection closed.
struct BackendLimits {
    // The request line and the header lines together, and how many header lines.
    std::size_t maxHeadBytes = 64 << 10;
    std::size_t maxHeaderLines = 100;
    // The body, chunked or not; its chunk framing may take as much again.
    std::size_t maxBodyBytes = 1 << 20;
    // From a request's first byte to its last: a sender that trickles is cut off.
    double requestSeconds = 10;
    // Connections served at once, each on a thread of its own so that slow ones hold up no
    // one else; more wait for a turn.
    std::size_t maxConnections = 256;
};

}  // namespace Ostrel
