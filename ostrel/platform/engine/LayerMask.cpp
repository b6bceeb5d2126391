/*
 * Translates between layer names and numbers through one fixed table, where a name's index is its
 * layer number.
 */
#include "ostrel/platform/engine/LayerMask.h"

#include <array>

namespace Ostrel {

namespace {
constexpr std::array<std::string_view, LayerMask::LayerCount> LayerNames{
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI",
};
}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed layers are stored as empty names, so without this check an empty name would match
    // layer 3.
    if (layerName.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i) {
        if (LayerNames[static_cast<std::size_t>(i)] == layerName) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) return {};
    return std::string(LayerNames[static_cast<std::size_t>(layer)]);
}

}  // namespace Ostrel
