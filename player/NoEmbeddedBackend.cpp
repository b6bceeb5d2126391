#include "player/EmbeddedBackend.h"

#include "player/PlayerRun.h"

namespace PlayerProgram {

// Built without the local backend (OSTREL_BACKEND off): the online clients need a server.
std::shared_ptr<void> StartEmbeddedBackend(const std::filesystem::path&, const Ostrel::BackendCredentials&) {
    throw StartupError(
        "this player was built without the local backend (OSTREL_BACKEND=OFF): name the backend's address in the "
        "setting backendServer");
}

}  // namespace PlayerProgram
