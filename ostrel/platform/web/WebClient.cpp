#include "ostrel/platform/web/WebClient.h"

#include "ostrel/platform/web/detail/WebClientCore.h"

#include <utility>

namespace Ostrel {

WebClient::WebClient() : core_(std::make_shared<WebClientCore>()) {}

WebClient::~WebClient() { core_->Shutdown(); }

std::shared_ptr<WebOperation> WebClient::Send(WebRequest request) { return core_->Send(std::move(request)); }

void WebClient::Poll() {
    // Held here too: a callback may destroy this client while the core is still polling.
    const auto keepAlive = core_;
    keepAlive->Poll();
}

std::size_t WebClient::PendingCount() const noexcept { return core_->PendingCount(); }

void WebClient::WaitForActivity(std::chrono::steady_clock::time_point deadline) { core_->WaitForActivity(deadline); }

}  // namespace Ostrel
