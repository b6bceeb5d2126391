#pragma once

#include <filesystem>
#include <string>

#include "ostrel/boot/MainEntry.h"
#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Settings.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SpriteRenderer.h"
#include "ostrel/platform/hotupdate/CodeModulePackage.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"
#include "ostrel/platform/hotupdate/SigningKey.h"
#include "tests/support/PlayerFixture.h"

namespace BootTest {

inline constexpr float FullWidth = 5.619f;
inline constexpr float SceneWidth = 1.25f;
inline constexpr float SceneHeight = 0.3f;

// Sample-like content written to the test's runtime folder, with the fault each test wants.
struct ContentOptions {
    std::string brokenImageKey;  // this code image's bytes are not an image
    std::string missingKey;      // this key is left out of the catalog
    bool tamperModule = false;   // one byte of the signed module flipped after signing
    bool catalogAddable = true;  // false: the runtime catalog file is gone before the boot adds it
    // The runtime catalog is damaged while the content system initialises (so the catalog
    // check answers false) and whole again afterwards; the content is reachable all along
    // through a copy of that catalog added ahead of the boot.
    bool initialisationFails = false;
    bool withoutBar = false;  // the boot's progress bar reference is not set
};

class BootFixture : public Ostrel::Testing::PlayerFixture {
protected:
    Ostrel::PlayerOptions MakeOptions() override;
    void SetUp() override;

    // Writes the content and the start-up scene; answers the boot object.
    Ostrel::Ref<Ostrel::SceneObject> Prepare(const ContentOptions& options = {});
    std::filesystem::path RuntimeFolder() const { return dataPath / "content"; }
    float BarWidth() const { return bar->Size().x; }
    float BarHeight() const { return bar->Size().y; }
    bool ModuleLoaded() const;
    std::size_t EntryCount() const;
    // Steps until the boot object is gone or the limit passes.
    void RunBoot(int maxFrames = 120);

    std::string deviceId = "0123456789abcdef0123456789abcdef";
    Ostrel::Ref<Ostrel::SceneObject> boot;
    Ostrel::Ref<Ostrel::SpriteRenderer> bar;
    bool pendingCatalogRemoval = false;
    std::string pendingCatalogRestore;  // the catalog's bytes, put back after the first frame
};

}  // namespace BootTest
