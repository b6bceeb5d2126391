// A preferences file as a player finds it in its data folder: read on first use (a bad file
// counts as empty), then written back whole by the next change, which a later player reads.

#include <cstdlib>
#include <vector>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Preferences.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int kept = 0;
    bool had = false;
    std::vector<std::uint8_t> written;
    {
        Fuzz::FuzzPlayer player;
        Fuzz::WriteFile(Preferences::FilePath(), Fuzz::Bytes(data, size));
        had = Preferences::HasKey("a");
        kept = Preferences::GetInt("a", 7);
        if (!had && kept != 7) std::abort();
        Preferences::SetInt("fuzz", 1);
        Preferences::DeleteKey("b");
        written = Files::ReadAll(Preferences::FilePath());
    }
    // What was written must read back the same in the next run.
    Fuzz::FuzzPlayer later;
    Fuzz::WriteFile(Preferences::FilePath(), written);
    if (Preferences::GetInt("fuzz") != 1 || Preferences::HasKey("a") != had || Preferences::GetInt("a", 7) != kept ||
        Preferences::HasKey("b")) {
        std::abort();
    }
    return 0;
}
