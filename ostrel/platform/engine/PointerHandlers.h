#pragma once

#include "ostrel/platform/engine/PointerEventData.h"

namespace Ostrel {

// Interfaces that components implement to receive pointer events from the event system.
// The down goes to the nearest object on the hit object's parent chain that has a down
// handler; the up to the object that took the down; the click to the click handler found
// under the pointer at the down, when the release is over that same handler.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace Ostrel
