// A content file of the other asset types as the catalog builds them: the first byte picks
// audio (a WAV file) or shader (a name, or a JSON description), the rest is the file.

#include <cstdlib>
#include <string>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Shader.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool audio = (data[0] & 1) == 0;
    Fuzz::FuzzPlayer player;
    Catalog& catalog = Catalog::Current();
    auto source = std::make_shared<MemorySource>();
    source->Put("asset.bin", std::vector<std::uint8_t>(data + 1, data + size));
    source->Put("catalog.json", std::string(R"({"id": "main", "entries": [{"key": "Fuzz", "type": ")") +
                                    (audio ? "audio" : "shader") + R"(", "file": "asset.bin"}]})");
    ContentHandle added = catalog.AddCatalog(source);
    player.Await(added);
    if (added.Status() != OperationStatus::Succeeded) std::abort();

    ContentHandle loaded =
        audio ? ContentHandle(catalog.LoadAsset<AudioClip>("Fuzz")) : ContentHandle(catalog.LoadAsset<Shader>("Fuzz"));
    player.Await(loaded);
    if (loaded.Status() == OperationStatus::Succeeded) {
        if (audio) {
            const Ref<AudioClip> clip = loaded.ResultAs<AudioClip>();
            if (!clip || clip->SampleCount() < 0 || clip->Length() < 0) std::abort();
        } else if (!loaded.ResultAs<Shader>()) {
            std::abort();
        }
    } else if (loaded.Error().empty()) {
        std::abort();
    }
    loaded.Release();
    return 0;
}
