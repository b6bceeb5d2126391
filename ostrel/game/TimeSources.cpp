#include "ostrel/game/TimeSources.h"

#include "ostrel/game/GameSettings.h"
#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/engine/EngineError.h"

namespace ForAOT {

std::vector<std::string> TimeSources::Configured() { return GameSettings::networkTimeSources.Value(); }

std::string TimeSources::Resolve(const std::string& source) {
    const std::string placeholder = BackendPlaceholder;
    if (!source.starts_with(placeholder)) return source;
    std::string backend = Ostrel::BackendSettings::backendServer.Value();
    if (backend.empty()) {
        try {
            backend = Ostrel::BackendEndpoint::Current().Address();
        } catch (const Ostrel::OnlineError&) {
            backend.clear();
        }
    }
    if (backend.empty()) throw Ostrel::EngineError("no backend address for the time source " + source);
    while (backend.ends_with('/')) backend.pop_back();
    return backend + source.substr(placeholder.size());
}

}  // namespace ForAOT
