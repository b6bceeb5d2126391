#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/RectTransform.h"

namespace Ostrel {

// A scroll view: content moved inside a viewport. Switched on and off with SetEnabled.
class ScrollRect : public Component {
    OSTREL_OBJECT(ScrollRect, Component)

public:
    ScrollRect() = default;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
