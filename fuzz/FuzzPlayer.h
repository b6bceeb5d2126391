#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "ostrel/platform/catalog/ContentHandle.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel::Fuzz {

// The bytes libFuzzer hands over, as the views the readers take.
inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own under the temporary folder, emptied at exit.
const std::filesystem::path& ScratchFolder();

// Writes bytes as the file at path, replacing what was there.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A fresh player for one input, with its own empty persistent data folder: no input sees
// what an earlier one left behind.
class FuzzPlayer {
public:
    // options' persistent data folder is replaced by the player's own.
    explicit FuzzPlayer(PlayerOptions options = {});
    ~FuzzPlayer();
    FuzzPlayer(const FuzzPlayer&) = delete;
    FuzzPlayer& operator=(const FuzzPlayer&) = delete;

    const std::filesystem::path& DataFolder() const { return folder; }
    Player& Get() { return *player; }

    // Steps frames until the operation is done (content operations finish in the frame loop).
    void Await(const ContentHandle& handle, int maxFrames = 120);

private:
    std::filesystem::path folder;
    std::unique_ptr<Player> player;
};

}  // namespace Ostrel::Fuzz
