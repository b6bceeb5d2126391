#pragma once

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/web/WebClient.h"

namespace Ostrel {

// The player's web client, polled once per frame in its frame step and watched by the
// player's frame wait. Header-only so the web library itself stays free of the engine.
class WebService {
public:
    explicit WebService(Player& player) {
        player.AddPhaseHook(FramePhase::WebRequests, [this] { client_.Poll(); });
        player.AddTransferWatch(
            {[this] { return client_.PendingCount() > 0; },
             [this](std::chrono::steady_clock::time_point deadline) { client_.WaitForActivity(deadline); }});
    }
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    static WebService& Current() { return Player::Current().Service<WebService>(); }
    WebClient& Client() { return client_; }

private:
    WebClient client_;
};

}  // namespace Ostrel
