// The date text of a network-time source's "date" header, read in the form the game's
// network time reads it; an odd first byte instead takes the form from the input too (up to
// its first NUL), so that every form the reader knows meets hostile text.

#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/engine/DateTime.h"

using namespace Ostrel;

namespace {
// The game's form of an HTTP date (game/GameMgr1NetworkTime.cpp).
constexpr std::string_view HttpDateForm = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text = Fuzz::Text(data + 1, size - 1);
    std::string_view form = HttpDateForm;
    if (data[0] % 2 == 1) {
        const auto cut = text.find('\0');
        if (cut == std::string_view::npos) return 0;
        form = text.substr(0, cut);
        text.remove_prefix(cut + 1);
    }
    static Fuzz::FuzzPlayer player;  // the local time zone is the player's
    const auto styles = data[0] % 4 < 2 ? DateTimeStyles::AssumeUniversal : DateTimeStyles::None;
    try {
        const DateTime taken = DateTime::ParseExact(text, form, styles).ToLocalTime();
        if (taken.Ticks() < 0 || taken.Ticks() > DateTime::MaxTicks) std::abort();
        (void)taken.ToString();
        (void)taken.DayOfWeek();
    } catch (const FormatError&) {
    } catch (const EngineError&) {
        // A date at the edge of the range whose local time falls outside it.
    }
    return 0;
}
