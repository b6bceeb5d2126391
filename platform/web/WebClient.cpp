#include "platform/web/WebClient.h"

#include "platform/web/detail/WebClientCore.h"

#include <utility>

namespace Ostrel {

WebClient::WebClient() : core(std::make_shared<WebClientCore>()) {}

WebClient::~WebClient() { core->Shutdown(); }

std::shared_ptr<WebOperation> WebClient::Send(WebRequest request) { return core->Send(std::move(request)); }

void WebClient::Poll() {
    // Held here too: a callback may destroy this client while the core is still polling.
    const auto keepAlive = core;
    keepAlive->Poll();
}

std::size_t WebClient::PendingCount() const noexcept { return core->PendingCount(); }

void WebClient::WaitForActivity(std::chrono::steady_clock::time_point deadline) { core->WaitForActivity(deadline); }

}  // namespace Ostrel
