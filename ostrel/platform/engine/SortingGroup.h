#pragma once

#include <string>

#include "ostrel/platform/engine/Component.h"

namespace Ostrel {

// Sorts the renderers of a subtree as one unit, at its own layer and order.
class SortingGroup : public Component {
    OSTREL_OBJECT(SortingGroup, Component)

public:
    SortingGroup() = default;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
