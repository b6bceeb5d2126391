#pragma once

#include "ostrel/platform/engine/Component.h"

namespace Ostrel {

// Marks a canvas whose graphics take part in pointer hit tests.
class GraphicRaycaster : public Component {
    OSTREL_OBJECT(GraphicRaycaster, Component)

public:
    // Which other objects would block rays to the graphics; stored only, as nothing here blocks.
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };
    friend constexpr bool IsEnumValue(BlockingObjects b) {
        return b >= BlockingObjects::None && b <= BlockingObjects::All;
    }

    GraphicRaycaster() = default;

    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
