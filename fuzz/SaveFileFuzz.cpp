// A save file as the save store reads it: unscrambled with the deployment's key byte and
// decoded as UTF-8. Whatever it reads writes back and reads again unchanged.

#include <cstdlib>
#include <filesystem>

#include "ostrel/foundation/FileData.h"
#include "ostrel/foundation/Utf8.h"
#include "fuzz/FuzzPlayer.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::FuzzPlayer player;
    std::filesystem::create_directories(FileData::prePath());
    Fuzz::WriteFile(FileData::GetFullPath("fuzz.sav"), Fuzz::Bytes(data, size));
    const std::string text = FileData::GetD("fuzz.sav");
    if (!Game::Utf8::IsValid(text)) std::abort();
    FileData::WriteIn(text, "fuzz.sav");
    if (FileData::GetD("fuzz.sav") != text) std::abort();

    // The byte-level pair: unscrambling in place, twice, gives the bytes back.
    std::vector<std::uint8_t> bytes(data, data + size);
    if (FileData::ReadBytes(&bytes) != (size == 0 ? nullptr : &bytes)) std::abort();
    if (size > 0 && FileData::ReadBytes(&bytes) != &bytes) std::abort();
    if (!std::equal(bytes.begin(), bytes.end(), data)) std::abort();
    return 0;
}
