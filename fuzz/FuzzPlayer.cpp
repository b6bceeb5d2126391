/*
 * Gives fuzz targets a player with an empty data folder inside a temporary folder named after the
 * process id. The constructor clears the data folder and passes its path to the player, and Await
 * then drives that player frame by frame. Players of one process share the same data path, so one
 * must be destroyed before the next is made.
 */
#include "fuzz/FuzzPlayer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace Ostrel::Fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("ostrel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return path;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();  // the target cannot run without its file
}

FuzzPlayer::FuzzPlayer(PlayerOptions options) : folder(ScratchFolder() / "data") {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    options.persistentDataPath = folder.string();
    player = std::make_unique<Player>(std::move(options));
}

FuzzPlayer::~FuzzPlayer() {
    // The player goes first, so anything it still writes while closing is removed with the folder.
    player.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void FuzzPlayer::Await(const ContentHandle& handle, int maxFrames) {
    // A handle that is already done costs no frame.
    for (int i = 0; i < maxFrames && !handle.IsDone(); ++i) player->Tick();
    // A content operation that never completes is a hang the player would meet too.
    if (!handle.IsDone()) std::abort();
}

}  // namespace Ostrel::Fuzz
