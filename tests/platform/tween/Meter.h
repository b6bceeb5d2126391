#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel::TweenTesting {

// A component with fields for field tweens to write into.
class Meter : public Component {
    OSTREL_OBJECT(Meter, Component)
public:
    float level = 0;
    Vector3 offset;
};

inline Ref<Meter> NewMeter() { return SceneObject::Create("meter")->AddComponent<Meter>(); }

}  // namespace Ostrel::TweenTesting
