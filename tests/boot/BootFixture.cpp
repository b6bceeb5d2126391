/*
 * Builds a signed content pack and a start-up scene for the boot tests, then steps the player
 * until the boot object goes away. Prepare makes the keys, puts the public one in the settings,
 * writes the pack to the runtime folder and creates the boot object, applying the faults that
 * ContentOptions asks for. Two faults need the catalog file to change once frames have run, so
 * Prepare leaves a pending flag or the saved bytes and RunBoot acts on them. A test that steps by
 * hand does not trigger those later changes.
 */
#include "tests/boot/BootFixture.h"

#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Time.h"
#include "samples/tools/CameraTemplates.h"
#include "samples/tools/SampleTemplates.h"
#include "samples/tools/WidgetTemplates.h"

using namespace Ostrel;

namespace BootTest {
namespace {
// A tenth of a second of mono silence: the sample play logic plays it as home music.
std::vector<std::uint8_t> SilentWav() { return Ostrel::EncodeWav16(8000, 1, std::vector<std::int16_t>(800, 0)); }
}  // namespace

PlayerOptions BootFixture::MakeOptions() {
    PlayerOptions options = PlayerFixture::MakeOptions();
    options.deviceUniqueIdentifier = deviceId;
    return options;
}

void BootFixture::SetUp() { PlayerFixture::SetUp(); }

Ref<SceneObject> BootFixture::Prepare(const ContentOptions& options) {
    // The public half goes into the current settings and the secret half signs the module below,
    // so both have to come from this one pair.
    const SigningKeyPair keys = GenerateSigningKeyPair();
    SettingValues::SetCurrent(
        SettingValues::Parse({{"moduleSigningPublicKey", ToHex(keys.publicKey)}}, "the boot fixture"));

    ContentPackBuilder pack("sample");
    auto add = [&](ContentPackBuilder::Entry entry, std::vector<std::uint8_t> bytes) {
        // The key is compared before the entry is moved; an entry left out here reaches neither
        // the pack nor its catalog.
        if (entry.key != options.missingKey) pack.Add(std::move(entry), std::move(bytes));
    };
    for (const std::string& key : ABResourcesMgr::aotDllList) {
        const std::vector<std::uint8_t> described(key.begin(), key.end());
        add({key, "text", key}, key == options.brokenImageKey ? std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}
                                                              : BuildMetadataImage(key, described));
    }
    std::vector<std::uint8_t> module =
        BuildCodeModulePackage("HotUpdate.dll", Files::ReadAll(OSTREL_TEST_MODULE_PATH), keys.secretKey);
    // This has to follow the signing. Flipping one bit changes the content while the package keeps
    // its length.
    if (options.tamperModule) module[module.size() / 2] ^= 0x01;
    add({"HotUpdate.dll", "text", "HotUpdate.dll"}, std::move(module));
    const std::string entry = R"({"name": "HotUpdateEntry", "components": [{"type": "HotUpdate.GameEntry"}]})";
    add({"HotUpdateEntry", "template", "HotUpdateEntry.json"}, std::vector<std::uint8_t>(entry.begin(), entry.end()));
    add({"HomeBGM", "audio", "HomeBGM.wav"}, SilentWav());
    // The sample play logic brings up the UI root and shows its window, and the camera rig.
    for (const auto& [key, text] :
         {std::pair{"UIRoot", Samples::UiRootTemplate}, std::pair{"SampleWindow", Samples::SampleWindowTemplate},
          std::pair{"WidgetWindow", Samples::WidgetWindowTemplate},
          std::pair{"CameraRig", Samples::CameraRigTemplate}}) {
        const std::string_view view(text);
        add({key, "template", std::string(key) + ".json"}, std::vector<std::uint8_t>(view.begin(), view.end()));
    }
    const std::string_view grayShader(Samples::UiGrayShader);
    add({"UIGrayShader", "shader", "UIGrayShader.json"},
        std::vector<std::uint8_t>(grayShader.begin(), grayShader.end()));
    pack.WriteToFolder(RuntimeFolder());
    Catalog::Current().SetRuntimePath(RuntimeFolder());
    if (!options.catalogAddable) {
        // The boot's initialisation reads it first; take it away once that has happened.
        pendingCatalogRemoval = true;
    }

    if (options.initialisationFails) {
        const auto catalogFile = RuntimeFolder() / "catalog.json";
        // The intact bytes are saved before the file is damaged. They serve twice: as the
        // preloaded copy that keeps the content reachable, and as what RunBoot writes back.
        pendingCatalogRestore = Files::ReadAllText(catalogFile);
        Files::WriteAtomically(RuntimeFolder() / "preloaded.json", pendingCatalogRestore);
        auto preloaded = Catalog::Current().LoadContentCatalog(RuntimeFolder() / "preloaded.json");
        // The loop also gives up after ten frames with the load unfinished, so the status is
        // checked afterwards.
        for (int i = 0; i < 10 && !preloaded.IsDone(); ++i) Step();
        EXPECT_EQ(preloaded.Status(), OperationStatus::Succeeded) << preloaded.Error();
        Files::WriteAtomically(catalogFile, std::string_view("{damaged"));
    }

    boot = SceneObject::Create("Boot");
    auto progress = SceneObject::Create("ProgressBar");
    progress->GetTransform()->SetParent(boot->GetTransform());
    bar = progress->AddComponent<SpriteRenderer>();
    bar->SetSize({SceneWidth, SceneHeight});
    // Without the bar only MainEntry's reference is null; the renderer itself still exists, so
    // BarWidth and BarHeight can still be called.
    boot->AddComponent<MainEntry>()->sr = options.withoutBar ? nullptr : bar;
    return boot;
}

bool BootFixture::ModuleLoaded() const { return TypeRegistry::Instance().Find("HotUpdate.GameEntry") != nullptr; }

std::size_t BootFixture::EntryCount() const {
    std::size_t count = 0;
    // Only roots of the active scene count; an entry placed under a parent would not be found.
    for (const auto& root : SceneManager::ActiveScene()->RootObjects()) {
        if (root && root->Name() == "HotUpdateEntry") ++count;
    }
    return count;
}

void BootFixture::RunBoot(int maxFrames) {
    // The reference tests false once the boot object is destroyed, which ends the loop before the
    // limit.
    for (int i = 0; i < maxFrames && boot; ++i) {
        Step();
        if (pendingCatalogRemoval && Time::FrameCount() >= 1) {
            std::filesystem::remove(RuntimeFolder() / "catalog.json");
            pendingCatalogRemoval = false;
        }
        // The saved text doubles as the pending flag, so clearing it makes the restore happen
        // once.
        if (!pendingCatalogRestore.empty() && Time::FrameCount() >= 1) {
            Files::WriteAtomically(RuntimeFolder() / "catalog.json", pendingCatalogRestore);
            pendingCatalogRestore.clear();
        }
    }
}

}  // namespace BootTest
