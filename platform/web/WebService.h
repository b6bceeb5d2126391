#pragma once

#include "platform/engine/Player.h"
#include "platform/web/WebClient.h"

namespace Ostrel {

// The player's web client, polled once per frame in the async phase. Header-only so the
// web library itself stays free of the engine.
class WebService {
public:
    explicit WebService(Player& player) {
        player.AddPhaseHook(FramePhase::WebRequests, [this] { client.Poll(); });
    }
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    static WebService& Current() { return Player::Current().Service<WebService>(); }
    WebClient& Client() { return client; }

private:
    WebClient client;
};

}  // namespace Ostrel
