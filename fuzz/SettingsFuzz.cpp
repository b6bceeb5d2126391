// The deployment settings file as the player reads it at start-up, against every setting the
// player's layers register. A file that loads prints its redacted form, which with the
// secrets put back loads again to the same values.

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "ostrel/boot/BootSettings.h"
#include "ostrel/foundation/FoundationSettings.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/game/GameSettings.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/catalog/CatalogSettings.h"
#include "ostrel/platform/engine/Settings.h"

using namespace Ostrel;

namespace {
// One setting of each layer named, so that every layer's registrations are linked in.
[[maybe_unused]] const void* const registrations[] = {&BootSettings::testDeviceId, &FoundationSettings::saveFileKey,
                                                      &GameSettings::networkTimeSources, &BackendSettings::clientToken,
                                                      &CatalogSettings::contentRequestSilenceSeconds};
constexpr const char* Redacted = "<redacted>";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = Fuzz::ScratchFolder() / "settings.json";
    Fuzz::WriteFile(path, Fuzz::Bytes(data, size));
    SettingValues values;
    try {
        values = SettingValues::Load(path);
    } catch (const SettingsError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
        return 0;
    }
    // The secret never shows; put back, the printed form is a file of the same settings.
    auto shown = nlohmann::json::parse(values.RedactedText());
    if (shown.at(BackendSettings::clientToken.Name()) != Redacted) std::abort();
    for (auto& [name, value] : shown.items()) {
        if (value == Redacted) value = values.ValueOf(name);
    }
    const std::string again = shown.dump();
    Fuzz::WriteFile(path, Fuzz::Bytes(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
    const SettingValues reloaded = SettingValues::Load(path);
    for (const auto& [name, value] : shown.items()) {
        if (reloaded.ValueOf(name) != values.ValueOf(name)) std::abort();
    }
    return 0;
}
