// The headless player: loads the start-up scene from a content folder and runs the boot.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "boot/MainEntry.h"
#include "platform/catalog/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeploymentSettings.h"
#include "platform/engine/Lifetime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Player.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "player/PlayerArguments.h"

namespace {

constexpr const char* StartupCatalog = "startup/catalog.json";
constexpr const char* StartupSceneKey = "StartupScene";
constexpr const char* EntryObjectName = "HotUpdateEntry";
constexpr int DefaultFrameLimit = 600;
constexpr int LoadFrameLimit = 600;

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return (std::filesystem::path(xdg) / "ostrel-player").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local/share/ostrel-player").string();
    }
    return (std::filesystem::temp_directory_path() / "ostrel-player").string();
}

// Runs frames until the handle is done; false when it does not finish in time.
bool TickUntilDone(Ostrel::Player& player, const Ostrel::ContentHandle& handle) {
    for (int i = 0; i < LoadFrameLimit && !handle.IsDone(); ++i) player.Tick();
    return handle.IsDone();
}

Ostrel::Ref<Ostrel::SceneObject> LoadStartupScene(Ostrel::Player& player, const std::filesystem::path& content) {
    auto& catalog = Ostrel::Catalog::Current();
    auto added = catalog.LoadContentCatalog(content / StartupCatalog);
    if (!TickUntilDone(player, added) || added.Status() != Ostrel::OperationStatus::Succeeded) {
        throw std::runtime_error("cannot read the start-up catalog: " + added.Error());
    }
    auto scene = catalog.LoadAsset<Ostrel::SceneObject>(StartupSceneKey);
    if (!TickUntilDone(player, scene) || !scene.Result()) {
        throw std::runtime_error("cannot load the start-up scene: " + scene.Error());
    }
    return Ostrel::Instantiate(scene.Result());
}

bool EntryReached(const Ostrel::Ref<Ostrel::SceneObject>& boot) {
    if (boot) return false;
    for (const auto& scene : Ostrel::SceneManager::LoadedScenes()) {
        for (const auto& root : scene->RootObjects()) {
            if (root && root->Name() == EntryObjectName) return true;
        }
    }
    return false;
}

int Run(const Player::Arguments& args) {
    Ostrel::DeploymentSettings::SetCurrent(args.settingsFile.empty()
                                               ? Ostrel::DeploymentSettings::Defaults()
                                               : Ostrel::DeploymentSettings::Load(args.settingsFile));
    Ostrel::PlayerOptions options;
    options.persistentDataPath = args.dataFolder.empty() ? DefaultDataFolder() : args.dataFolder;
    if (!args.deviceId.empty()) options.deviceUniqueIdentifier = args.deviceId;
    options.realTime = args.realTime;
    options.clockStart = args.clockStart;
    options.utcOffsetMinutes = args.utcOffsetMinutes;
    Ostrel::Player player(options);

    std::string lastError;
    Ostrel::Log::AddSink([&](Ostrel::LogLevel level, std::string_view line) {
        Ostrel::Log::WriteToStandardOutput(level, line);
        if (level == Ostrel::LogLevel::Error) lastError = line;
    });

    auto& catalog = Ostrel::Catalog::Current();
    const std::filesystem::path content = std::filesystem::absolute(args.contentFolder);
    catalog.SetRuntimePath(content);
    // Remote addresses of delivered catalogs may name the published content location.
    catalog.SetPlaceholderResolver([](std::string_view name) -> std::optional<std::string> {
        if (name == "LoadPath") return MainEntry::LoadPath();
        return std::nullopt;
    });

    const Ostrel::Ref<Ostrel::SceneObject> boot = LoadStartupScene(player, content);

    const bool fixedFrames = args.frames.has_value() || args.seconds.has_value();
    const auto started = std::chrono::steady_clock::now();
    auto timeUp = [&](int frame) {
        if (args.frames) return frame >= *args.frames;
        if (args.seconds) {
            const double elapsed =
                args.realTime ? std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
                              : Ostrel::Time::UnscaledTimeSinceStart();
            return elapsed >= *args.seconds;
        }
        return frame >= DefaultFrameLimit;
    };
    int framesAfterEntry = 0;
    for (int frame = 0; !timeUp(frame); ++frame) {
        const auto frameStart = std::chrono::steady_clock::now();
        player.Tick();
        // Without a fixed run length, stop a few frames after the entry took over.
        if (!fixedFrames && EntryReached(boot) && ++framesAfterEntry > 2) break;
        if (args.realTime) {
            const int rate = Ostrel::Application::TargetFrameRate() > 0 ? Ostrel::Application::TargetFrameRate() : 60;
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / rate));
        }
    }

    if (EntryReached(boot)) {
        std::cout << "player: the boot reached the play logic's entry object\n";
        return 0;
    }
    std::cout << "player: the boot did not reach the play logic's entry object"
              << (lastError.empty() ? std::string() : " (last error: " + lastError + ")") << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Player::Arguments args;
    try {
        args = Player::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cout << "player: " << e.what() << "\n" << Player::Usage << "\n";
        return 2;
    }
    try {
        return Run(args);
    } catch (const std::exception& e) {
        std::cout << "player: " << e.what() << "\n";
        return 1;
    }
}
