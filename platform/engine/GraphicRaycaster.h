#pragma once

#include "platform/engine/Component.h"

namespace Ostrel {

// Marks a canvas whose graphics take part in pointer hit tests.
class GraphicRaycaster : public Component {
    OSTREL_OBJECT(GraphicRaycaster, Component)

public:
    GraphicRaycaster() = default;

    bool ignoreReversedGraphics = true;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
