// The deployment settings file as the player reads it at start-up. A file that loads prints
// its redacted form, which must load again to the same settings, secret aside.

#include <cstdlib>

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
    if (!settings.clientToken.empty() && printed.find(settings.clientToken) != std::string::npos &&
        settings.clientToken != "<redacted>") {
        std::abort();  // the secret must never be printed
    }
    Fuzz::WriteFile(path, Fuzz::Bytes(reinterpret_cast<const std::uint8_t*>(printed.data()), printed.size()));
    DeploymentSettings again = DeploymentSettings::Load(path);
    again.clientToken = settings.clientToken;
    if (!(again == settings)) std::abort();
    return 0;
}
