#pragma once

#include "ostrel/platform/engine/Component.h"

// Common base of the framework's own components (engine-component services, window
// components). It adds nothing to the engine component; it exists so that those
// families share one root that code and templates can name.
class AutoFindFieldComponent : public Ostrel::Component {
    OSTREL_OBJECT(AutoFindFieldComponent, Ostrel::Component)

public:
    AutoFindFieldComponent() = default;
};
