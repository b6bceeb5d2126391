// The deployment settings file as the player reads it at start-up. A file that loads prints
// its redacted form, which with the secret put back loads again to the same settings.

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzPlayer.h"
#include "platform/engine/DeploymentSettings.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = Fuzz::ScratchFolder() / "settings.json";
    Fuzz::WriteFile(path, Fuzz::Bytes(data, size));
    DeploymentSettings settings;
    try {
        settings = DeploymentSettings::Load(path);
    } catch (const SettingsError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
        return 0;
    }
    const std::string printed = settings.RedactedText();
    // The secret never shows: the printed form holds the stand-in in its place.
    auto shown = nlohmann::json::parse(printed);
    if (shown.at("clientToken") != "<redacted>") std::abort();
    // With the secret put back, the printed form is a settings file of the same settings.
    shown["clientToken"] = settings.clientToken;
    const std::string again = shown.dump();
    Fuzz::WriteFile(path, Fuzz::Bytes(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
    if (!(DeploymentSettings::Load(path) == settings)) std::abort();
    return 0;
}
