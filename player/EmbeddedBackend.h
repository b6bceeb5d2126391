#pragma once

#include <filesystem>
#include <memory>

#include "ostrel/platform/backend/BackendClient.h"

// The local backend inside the player's process, on a loopback port, its files in folder; the
// online clients' endpoint is pointed at it. It runs while the answer is held. A player built
// without the local backend refuses with a StartupError that says to name a backend server.
namespace PlayerProgram {

std::shared_ptr<void> StartEmbeddedBackend(const std::filesystem::path& folder,
                                           const Ostrel::BackendCredentials& credentials);

}  // namespace PlayerProgram
