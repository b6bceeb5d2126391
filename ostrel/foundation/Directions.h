#pragma once

// Scoped, so that the four names do not land in the global namespace.
enum class Directions : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};
