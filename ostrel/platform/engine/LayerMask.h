#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

// The engine's layer names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and
// 5 "UI"; the other numbers up to 31 have no name.
class LayerMask {
public:
    static constexpr int LayerCount = 32;

    // The layer number of a name, or -1 when no layer carries it.
    static int NameToLayer(std::string_view layerName);
    // The name of a layer number; empty for an unnamed or out-of-range number.
    static std::string LayerToName(int layer);
};

}  // namespace Ostrel
