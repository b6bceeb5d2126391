/*
 * Runs the boot as one chain of coroutines started from the first frame. The first frame settles
 * the content location, then starts the load without waiting for it; a thin wrapper around the
 * load records a failure for Stopped(). The load itself goes strictly in order: content update,
 * metadata images, code module, content catalog, entry object. Any step that throws ends the chain
 * there, so the steps after it never run and the boot's own object stays in the scene.
 */
#include "ostrel/boot/MainEntry.h"

#include "ostrel/boot/BootSettings.h"
#include "ostrel/boot/CdnConfig.h"
#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/hotupdate/CodeModule.h"
#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/MetadataRegistry.h"

OSTREL_REGISTER_TYPE(MainEntry);

namespace {
// Width of the bar at a percent of 1; 0.7 gives about 3.93.
constexpr float FullBarWidth = 5.619f;

// The runtime knows the key only as digits; the boot knows where they come from.
void LoadPlayLogicModule(const std::vector<std::uint8_t>& module) {
    try {
        Ostrel::CodeModule::Load(module, BootSettings::moduleSigningPublicKey.Value());
    } catch (const Ostrel::CodeModuleError& e) {
        const bool aboutTheKey = e.Kind() == Ostrel::CodeModuleErrorKind::InvalidPublicKey ||
                                 e.Kind() == Ostrel::CodeModuleErrorKind::SignatureMismatch;
        // Only errors about the key gain the setting's name, keeping their kind; others pass on
        // unchanged.
        if (!aboutTheKey) throw;
        throw Ostrel::CodeModuleError(e.Kind(), std::string(e.what()) + "; the public key is the setting " +
                                                    BootSettings::moduleSigningPublicKey.Name() +
                                                    " of the settings file");
    }
}

}  // namespace

// Returns a reference to the shared string itself, so assigning to the result changes the path for
// later callers.
std::string& MainEntry::LoadPath() {
    static std::string path = BootSettings::LocalContentUrl();
    return path;
}

void MainEntry::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("sr", sr);
}

void MainEntry::OnFirstFrame() {
    if (Ostrel::Application::DeviceUniqueIdentifier() != BootSettings::testDeviceId.Value()) {
        LoadPath() = CdnConfig::cdn_url() + "/?path=";
    } else {
        Ostrel::Log::Info("TestLoadPath");
    }
    StartLoadNotingAStop().Forget();
}

Ostrel::Task<> MainEntry::StartLoadNotingAStop() {
    // The error still goes on to the handler for errors nothing observes.
    try {
        Ostrel::Task<> load = StartLoad();
        co_await load;
    } catch (...) {
        // Set before the rethrow, so Stopped() is already true when the error reaches its handler.
        stopped = true;
        throw;
    }
}

Ostrel::Task<> MainEntry::StartLoad() {
    ABResourcesMgr& resources = Game::Singleton<ABResourcesMgr>::Instance();
    // The answer is not used: the boot goes on whether or not there was an update.
    [[maybe_unused]] const bool updated = co_await resources.CheckCatalogToGetUpdateContent({});

    Ostrel::Log::Info("start load assembly");
    co_await LoadMetadataForAOTAssemblies();
    Ostrel::Log::Info("finish load assembly");
    SetSrLength(0.7f);

    const std::vector<std::uint8_t> module = co_await LoadAssByte("HotUpdate.dll");
    LoadPlayLogicModule(module);
    SetSrLength(1.0f);

    co_await Ostrel::Async::DelayFrame(4);

    Ostrel::Catalog& catalog = Ostrel::Catalog::Current();
    auto added = catalog.LoadContentCatalog(catalog.RuntimePath().string() + "/catalog.json");
    co_await added.Completion();
    // A failed catalog is reported through its status, so it is turned into an exception here to
    // stop the sequence.
    if (added.Status() != Ostrel::OperationStatus::Succeeded) throw Ostrel::EngineError(added.Error());

    const auto entry = co_await resources.LoadResource<Ostrel::SceneObject>("HotUpdateEntry");
    entryObject = Ostrel::Instantiate(entry);
    // Comes last because it removes the object this component sits on; entryObject is already set
    // by then.
    Ostrel::Destroy(GetSceneObject());
}

void MainEntry::SetSrLength(float percent) {
    if (!sr) throw Ostrel::NullReferenceError("MainEntry.sr is not set");
    const Ostrel::Vector2 size = sr->Size();
    // Only the width changes; the height is read back and kept.
    sr->SetSize({percent * FullBarWidth, size.y});
}

// The name is taken by value so that the coroutine owns it across the wait and can still put it in
// the error text.
Ostrel::Task<std::vector<std::uint8_t>> MainEntry::LoadAssByte(std::string n) {
    auto load = Ostrel::Catalog::Current().LoadAsset<Ostrel::TextAsset>(n);
    co_await load.Completion();
    const auto asset = load.Result();
    if (!asset) throw Ostrel::EngineError("no text asset delivered under '" + n + "': " + load.Error());
    co_return asset->Bytes();
}

Ostrel::Task<> MainEntry::LoadMetadataForAOTAssemblies() {
    for (const std::string& key : ABResourcesMgr::aotDllList) {
        const std::vector<std::uint8_t> bytes = co_await LoadAssByte(key);
        const auto code = Ostrel::MetadataRegistry::Shared().Register(bytes, Ostrel::MetadataMode::SuperSet);
        if (code != Ostrel::LoadImageErrorCode::Ok) {
            // A rejected image is only logged and the loop goes on, whereas a missing asset throws
            // in LoadAssByte and stops the boot.
            Ostrel::Log::Error("LoadMetadataForAOTAssembly:" + key + ". ret:" + Ostrel::NameOrNumber(code));
        }
    }
}
