#pragma once

#include <vector>

#include "platform/engine/Vector.h"

namespace Ostrel {

enum class KeyCode { None, Escape, Return, Space, Back };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{};
    TouchPhase phase = TouchPhase::Began;
};

// Key and touch input as of this frame's input snapshot; tests inject events for the next frame.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static int TouchCount();
    static Touch GetTouch(int index);

    static void InjectKeyDown(KeyCode key);
    static void InjectTouch(Touch touch);
};

}  // namespace Ostrel
