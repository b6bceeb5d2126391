#pragma once

#include <string>
#include <vector>

namespace ForAOT {

// The deployment's network-time sources, in the order they are asked.
class TimeSources {
public:
    TimeSources() = delete;

    static constexpr const char* BackendPlaceholder = "{backendServer}";

    static std::vector<std::string> Configured();
    // The address to ask: a leading "{backendServer}" becomes the backend's address (the
    // settings' backendServer, else the embedded backend's).
    // Throws EngineError when there is no backend address to put in its place.
    static std::string Resolve(const std::string& source);
};

}  // namespace ForAOT
