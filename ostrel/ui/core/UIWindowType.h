#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Game::UI {

// Window layers; each value is also the layer's base sorting order, and its name followed by
// "Root" names the layer's root object.
enum class UIWindowType : std::int32_t {
    Fixed = 10,
    Normal = 100,
    Normal2 = 500,
    Top = 1000,
    Debug = 5000,
};

// Every layer in ascending numeric order.
inline constexpr std::array<UIWindowType, 5> AllWindowTypes{
    UIWindowType::Fixed, UIWindowType::Normal, UIWindowType::Normal2, UIWindowType::Top, UIWindowType::Debug};

// The enumeration name ("Normal2"); the number as text for a value outside the enumeration.
std::string ToString(UIWindowType type);

}  // namespace Game::UI
