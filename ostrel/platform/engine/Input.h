#pragma once

#include <vector>

#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Key codes carry the engine's numbers (Escape, the Android back key, is 27).
enum class KeyCode { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Back = 1000 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{};
    TouchPhase phase = TouchPhase::Began;
};

// The default pointer (the mouse, or the first finger on a device without one) in one frame.
struct MouseState {
    Vector2 position{};
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    bool moved = false;
};

// Key and touch input as of this frame's input snapshot; tests inject events for the next frame.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static int TouchCount();
    static Touch GetTouch(int index);

    // The default pointer, whose pointer id is DefaultPointerId.
    static constexpr int DefaultPointerId = -1;
    static Vector2 MousePosition();
    static bool GetMouseButton();
    static bool GetMouseButtonDown();
    static bool GetMouseButtonUp();
    static const MouseState& Mouse();

    static void InjectKeyDown(KeyCode key);
    static void InjectTouch(Touch touch);
    // Moves the default pointer, then presses or releases its button, in the next frame.
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseDown(Vector2 position);
    static void InjectMouseUp(Vector2 position);
};

}  // namespace Ostrel
