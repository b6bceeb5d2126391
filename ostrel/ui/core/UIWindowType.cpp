/*
 * Maps each window layer to a fixed name; other values fall past the switch, so a cast 7 gives
 * "7".
 */
#include "ostrel/ui/core/UIWindowType.h"

namespace Game::UI {

std::string ToString(UIWindowType type) {
    switch (type) {
        case UIWindowType::Fixed: return "Fixed";
        case UIWindowType::Normal: return "Normal";
        case UIWindowType::Normal2: return "Normal2";
        case UIWindowType::Top: return "Top";
        case UIWindowType::Debug: return "Debug";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Game::UI
