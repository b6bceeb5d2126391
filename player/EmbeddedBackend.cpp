/*
 * Starts a backend server inside the player process and directs the shared endpoint to its
 * address.
 */
#include "player/EmbeddedBackend.h"

#include <string>

#include "ostrel/platform/backend/BackendServer.h"
#include "player/PlayerRun.h"

namespace PlayerProgram {

std::shared_ptr<void> StartEmbeddedBackend(const std::filesystem::path& folder,
                                           const Ostrel::BackendCredentials& credentials) {
    Ostrel::BackendOptions options;
    options.dataFolder = folder;
    options.clientId = credentials.clientId;
    options.clientToken = credentials.clientToken;
    try {
        auto backend = std::make_shared<Ostrel::BackendServer>(std::move(options));
        // The address comes from the constructed server; if construction throws, the endpoint is
        // left untouched.
        Ostrel::BackendEndpoint::Current().SetEmbeddedAddress(backend->Address());
        // The pointer to void keeps the original deleter, so dropping the last copy still destroys
        // the server.
        return backend;
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot start the embedded backend: ") + e.what());
    }
}

}  // namespace PlayerProgram
