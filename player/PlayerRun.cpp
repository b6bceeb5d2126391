#include "player/PlayerRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "ostrel/boot/BootSettings.h"
#include "ostrel/boot/MainEntry.h"
#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendSettings.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Settings.h"
#include "ostrel/platform/engine/Time.h"
#include "player/EmbeddedBackend.h"
#include "player/ExitCodes.h"
#include "player/GameManagerWatch.h"
#include "player/PlayerConsole.h"

namespace PlayerProgram {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* StartupCatalog = "startup/catalog.json";
constexpr const char* StartupSceneKey = "StartupScene";
constexpr int LoadFrameLimit = 600;
constexpr std::size_t MaximumCausesShown = 10;

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return (std::filesystem::path(xdg) / "ostrel-player").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local/share/ostrel-player").string();
    }
    return (std::filesystem::temp_directory_path() / "ostrel-player").string();
}

// When a run stops, measured in frames and wall-clock or game time.
class Budget {
public:
    explicit Budget(const Arguments& args) : args_(args), started_(Clock::now()) {}

    void FrameDone(const Ostrel::Player& player) {
        ++frames_;
        if (!player.TransfersInFlight()) ++framesWithoutTransfers_;
    }

    bool Spent() const {
        if (args_.frames) return frames_ >= *args_.frames;
        if (args_.seconds)
            return (args_.realTime ? WallSeconds() : Ostrel::Time::UnscaledTimeSinceStart()) >= *args_.seconds;
        // Frames alone would end a boot that waits on a slow server: frames with transfers in
        // flight do not count, as long as the run is within its wall-clock time.
        return framesWithoutTransfers_ >= DefaultFrames ||
               (frames_ >= DefaultFrames && WallSeconds() >= DefaultSeconds);
    }

    std::string Describe() const {
        std::ostringstream text;
        if (args_.frames) {
            text << *args_.frames << (*args_.frames == 1 ? " frame" : " frames");
        } else if (args_.seconds) {
            text << *args_.seconds << " s of " << (args_.realTime ? "wall-clock" : "game") << " time";
        } else {
            text << DefaultFrames << " frames, those with transfers in flight not counted within " << DefaultSeconds
                 << " s; " << frames_ << " frames in " << static_cast<int>(WallSeconds() * 1000) << " ms";
        }
        return text.str();
    }

private:
    double WallSeconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

    const Arguments& args_;
    Clock::time_point started_;
    int frames_ = 0;
    int framesWithoutTransfers_ = 0;
};

// Causes of failures as the player saw them: content operations that failed and the last
// error line of the log.
struct FailureRecord {
    std::vector<std::string> causes;
    std::size_t failedOperations = 0;
    std::string lastErrorLine;

    void AddCause(const std::string& cause) {
        ++failedOperations;
        if (std::find(causes.begin(), causes.end(), cause) == causes.end()) causes.push_back(cause);
    }
};

// Runs frames until the handle is done; false when it does not finish in time.
bool TickUntilDone(Ostrel::Player& player, const Ostrel::ContentHandle& handle) {
    for (int i = 0; i < LoadFrameLimit && !handle.IsDone(); ++i) player.Tick();
    return handle.IsDone();
}

Ostrel::Ref<MainEntry> LoadStartupScene(Ostrel::Player& player, const std::filesystem::path& content) {
    auto& catalog = Ostrel::Catalog::Current();
    auto added = catalog.LoadContentCatalog(content / StartupCatalog);
    if (!TickUntilDone(player, added) || added.Status() != Ostrel::OperationStatus::Succeeded) {
        throw StartupError("cannot read the start-up catalog: " + added.Error());
    }
    auto scene = catalog.LoadAsset<Ostrel::SceneObject>(StartupSceneKey);
    if (!TickUntilDone(player, scene) || !scene.Result()) {
        throw StartupError("cannot load the start-up scene: " + scene.Error());
    }
    const auto boot = Ostrel::Instantiate(scene.Result());
    const auto component = boot->GetComponent<MainEntry>();
    if (!component) {
        throw StartupError("the start-up scene '" + boot->Name() + "' has no boot component (MainEntry)");
    }
    return component;
}

// The settings of every layer linked in, from one file; none: every default.
Ostrel::SettingValues LoadSettings(const Arguments& args) {
    if (args.settingsFile.empty()) return {};
    try {
        return Ostrel::SettingValues::Load(args.settingsFile);
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
}

std::unique_ptr<Ostrel::Player> StartPlayer(const Arguments& args) {
    Ostrel::PlayerOptions options;
    options.persistentDataPath = args.dataFolder.empty() ? DefaultDataFolder() : args.dataFolder;
    if (!args.deviceId.empty()) options.deviceUniqueIdentifier = args.deviceId;
    options.realTime = args.realTime;
    options.waitForTransfers = args.frameWait;
    options.clockStart = args.clockStart;
    options.utcOffsetMinutes = args.utcOffsetMinutes;
    try {
        return std::make_unique<Ostrel::Player>(options);
    } catch (const std::exception& e) {
        throw StartupError("cannot use the data folder " + options.persistentDataPath + ": " + e.what());
    }
}

// The online clients reach the backend the settings name; with none named, the local backend
// runs inside this process on a loopback port, its files under the persistent data folder.
std::shared_ptr<void> ConnectToBackend() {
    using Online = Ostrel::BackendSettings;
    const Ostrel::SettingValues settings = Ostrel::SettingValues::Current();
    const std::string server = Online::backendServer.ValueIn(settings);
    const Ostrel::BackendCredentials credentials{Online::gamePlatformClientId.ValueIn(settings),
                                                 Online::clientToken.ValueIn(settings)};
    Ostrel::BackendEndpoint::Current().Configure(server, credentials, Online::onlineTimeLimitSeconds.ValueIn(settings));
    if (!server.empty()) return nullptr;
    return StartEmbeddedBackend(std::filesystem::path(Ostrel::Application::PersistentDataPath()) / "Backend",
                                credentials);
}

void ReportCauses(const FailureRecord& failures) {
    for (std::size_t i = 0; i < failures.causes.size() && i < MaximumCausesShown; ++i) {
        std::cerr << "player: cause: " << failures.causes[i] << "\n";
    }
    if (failures.causes.size() > MaximumCausesShown) {
        std::cerr << "player: and " << failures.causes.size() - MaximumCausesShown << " more causes\n";
    }
    if (!failures.lastErrorLine.empty()) std::cerr << "player: last error: " << failures.lastErrorLine << "\n";
}

void ReportNotReached(const Arguments& args, bool bootStopped, const Budget& budget, const FailureRecord& failures) {
    if (!bootStopped) {
        std::cerr << "player: the run's budget (" << budget.Describe()
                  << ") ended before the boot reached the play logic's entry object; a longer run (--frames, "
                     "--seconds) may get there\n";
        ReportCauses(failures);
        return;
    }
    std::cerr << "player: the boot failed: it stopped before it reached the play logic's entry object\n";
    ReportCauses(failures);
    if (BootSettings::moduleSigningPublicKey.Value().empty()) {
        const std::string setting = BootSettings::moduleSigningPublicKey.Name();
        std::cerr << "player: "
                  << (args.settingsFile.empty()
                          ? "no settings file was given (--settings FILE), so there is no " + setting
                          : "the settings file " + args.settingsFile + " gives no " + setting)
                  << ": the sample build writes the sample content's settings, with the development key it signed "
                     "the sample module with, to samples/settings.json in its build folder "
                     "(build/run/samples/settings.json for scripts/run)\n";
    }
}

}  // namespace

int Run(const Arguments& args) {
    // Before the player: its log sink writes to both until the player is gone.
    FailureRecord failures;
    Console console;
    Ostrel::SettingValues::SetCurrent(LoadSettings(args));
    // Outlives the player, whose clients may still have calls to it in flight.
    std::shared_ptr<void> embeddedBackend;
    const std::unique_ptr<Ostrel::Player> player = StartPlayer(args);
    embeddedBackend = ConnectToBackend();

    Ostrel::Log::AddSink([&](Ostrel::LogLevel level, std::string_view line) {
        console.Log(level, line);
        if (level == Ostrel::LogLevel::Error) failures.lastErrorLine = line;
    });

    auto& catalog = Ostrel::Catalog::Current();
    const std::filesystem::path content = std::filesystem::absolute(args.contentFolder);
    catalog.SetRuntimePath(content);
    // Remote addresses of delivered catalogs may name the published content location.
    catalog.SetPlaceholderResolver([](std::string_view name) -> std::optional<std::string> {
        if (name == "LoadPath") return MainEntry::LoadPath();
        return std::nullopt;
    });
    // Said at once, beside the system's own line (which may name only the key), and also when
    // the log is off.
    bool tellFailures = false;
    catalog.SetFailureListener([&](const std::string& error) {
        failures.AddCause(error);
        if (tellFailures) console.Own("a content operation failed: " + error);
    });

    const Ostrel::Ref<MainEntry> boot = LoadStartupScene(*player, content);
    failures = {};  // the start-up scene loaded: what failed on the way to it no longer matters
    tellFailures = true;
    GameManagerWatch gameManager(console);

    // Asked of the boot itself: it has instantiated the entry object (which the play logic may
    // destroy later on).
    const auto entryReached = [&] { return boot.Raw()->EntryObject().Raw() != nullptr; };

    // Once the entry has taken over, the play logic drives the run to the end of its budget; a
    // boot that stopped is not tried again by anything.
    Budget budget(args);
    const auto bootStopped = [&] { return boot.Raw()->Stopped(); };
    while (!budget.Spent() && !bootStopped()) {
        const auto frameStart = Clock::now();
        player->Tick();
        budget.FrameDone(*player);
        gameManager.Look();
        if (args.realTime) {
            const int rate = Ostrel::Application::TargetFrameRate() > 0 ? Ostrel::Application::TargetFrameRate() : 60;
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / rate));
        }
    }

    if (entryReached()) {
        console.Own("the boot reached the play logic's entry object");
        if (failures.failedOperations > 0) {
            std::cerr << "player: " << failures.failedOperations
                      << (failures.failedOperations == 1 ? " content operation" : " content operations")
                      << " failed during the run (the causes are above, on standard output)\n";
        }
        return ExitCode::Reached;
    }
    console.Flush();
    ReportNotReached(args, bootStopped(), budget, failures);
    return ExitCode::NotReached;
}

}  // namespace PlayerProgram
