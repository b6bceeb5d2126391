#pragma once

namespace Game {

// None shares Forward's value, so every operation treats None as Forward.
enum MoveDirection : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Forward = 4,
    Back = 5,
    None = 4,
};

}  // namespace Game
