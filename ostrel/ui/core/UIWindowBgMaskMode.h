#pragma once

#include <cstdint>

namespace Game::UI {

// The background mask placed behind a window while it is shown.
enum class UIWindowBgMaskMode : std::int32_t {
    None = 0,    // no mask
    Normal = 1,  // fully transparent, catches clicks outside the window
    Black = 2,   // black at the property's bgMaskAlpha
};

}  // namespace Game::UI
