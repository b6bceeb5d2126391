#pragma once

#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "ostrel/platform/engine/Player.h"

namespace OstrelBench {

// Options whose data folder is this process's own, under the temporary folder.
inline Ostrel::PlayerOptions TemporaryPlayerOptions(std::string_view name = "bench") {
    Ostrel::PlayerOptions options;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("ostrel-" + std::string(name) + "-" + std::to_string(::getpid())))
            .string();
    return options;
}

// Removes its folder when it goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

// A player for a benchmark; its data folder goes after it.
struct BenchPlayer {
    explicit BenchPlayer(Ostrel::PlayerOptions options = TemporaryPlayerOptions())
        : folder(options.persistentDataPath), player(std::move(options)) {}

    TemporaryFolder folder;
    Ostrel::Player player;
};

}  // namespace OstrelBench
