/*
 * Gives an ease its printable name by using its numeric value as an index into a table.
 */
#include "ostrel/platform/tween/Ease.h"

#include <array>

namespace Ostrel {

std::string_view EaseName(Ease ease) {
    // The order must match the enumeration: Ease::InQuad is 4 and finds names[4]. A name left out
    // would still compile and leave an empty entry at the end.
    static constexpr std::array<std::string_view, EaseCount> names{
        "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
        "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
        "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",
        "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
    const auto index = static_cast<std::size_t>(ease);
    return index < names.size() ? names[index] : std::string_view{"Unknown"};
}

}  // namespace Ostrel
