// The backend's request handlers as a caller on the network reaches them: each input is sent
// over a loopback connection to one backend that lives for the whole run. An even first byte
// sends the rest as it stands (request line, headers, framing and all); an odd one picks an
// operation and sends the rest as its body in a well-formed call with the game's credentials,
// "$SESSION" and "$TOKEN" standing for a signed-in player's session and access token.

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzBackend.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/backend/BackendServer.h"

using namespace Ostrel;

namespace {

const char* const Operations[] = {
    "tap/token",
    "tap/login",
    "tap/profile",
    "tap/anti-addiction/check",
    "tap/anti-addiction/enter",
    "tap/cloud-user",
    "tap/cloud-save",
    "services/init",
    "services/auth/sign-in",
    "services/auth/name",
    "services/auth/update-name",
    "services/remote-config",
    "services/analytics/consents",
    "services/analytics/events",
    "services/leaderboards/player-score",
    "services/leaderboards/version-scores",
    "services/leaderboards/player-range",
    "services/leaderboards/scores",
    "services/leaderboards/add-score",
};
constexpr std::size_t OperationCount = sizeof Operations / sizeof *Operations;

struct World {
    World() {
        BackendOptions options;
        options.dataFolder = Fuzz::ScratchFolder() / "request-backend";
        options.clientId = Fuzz::BackendClientId;
        options.clientToken = Fuzz::BackendToken;
        // A request cut short waits for no more than this.
        options.limits.requestSeconds = 1;
        backend = std::make_unique<BackendServer>(std::move(options));
        session = Call("services/auth/sign-in", "{}").value("session", "");
        accessToken = Call("tap/login", "{}").value("accessToken", "");
        if (session.empty() || accessToken.empty()) std::abort();
    }
    nlohmann::json Call(const std::string& operation, const std::string& body) const {
        const Fuzz::HttpAnswer answer =
            Fuzz::ReadHttpAnswer(Fuzz::LoopbackExchange(backend->Port(), Fuzz::BackendPost(operation, body)));
        Fuzz::CheckProtocolAnswer(answer);
        return nlohmann::json::parse(answer.body);
    }

    std::unique_ptr<BackendServer> backend;
    std::string session, accessToken;
};

World& TheWorld() {
    static World world;
    return world;
}

std::string WithSecrets(std::string body, const World& world) {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"$SESSION", world.session},
                                      std::pair<std::string, std::string>{"$TOKEN", world.accessToken}}) {
        for (std::size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + value.size()))
            body.replace(at, name.size(), value);
    }
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    World& world = TheWorld();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        const std::string answer = Fuzz::LoopbackExchange(world.backend->Port(), rest);
        // Whatever arrived is answered in HTTP, or the connection is closed without a word.
        if (!answer.empty() && Fuzz::ReadHttpAnswer(answer).status == 0) std::abort();
        return 0;
    }
    const std::string operation = Operations[(data[0] / 2) % OperationCount];
    const Fuzz::HttpAnswer answer = Fuzz::ReadHttpAnswer(
        Fuzz::LoopbackExchange(world.backend->Port(), Fuzz::BackendPost(operation, WithSecrets(rest, world))));
    Fuzz::CheckProtocolAnswer(answer);
    // A store that cannot write its files is the only cause of a 500.
    if (answer.status == 500) std::abort();
    return 0;
}
