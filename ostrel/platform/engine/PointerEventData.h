#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// What the event system hands a pointer handler: which pointer, where, and what it hit.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};
    Vector2 pressPosition{};
    // The object under the pointer (the graphic hit), or none.
    Ref<SceneObject> pointerEnter;
    // The object that took this pointer's down (or, without a down handler, its click handler).
    Ref<SceneObject> pointerPress;
    // The click handler's object found under the pointer at the down.
    Ref<SceneObject> pointerClick;
    bool eligibleForClick = false;
};

}  // namespace Ostrel
