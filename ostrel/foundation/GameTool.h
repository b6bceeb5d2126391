#pragma once

#include <string>

#include "ostrel/platform/engine/Vector.h"

namespace Game {

class GameTool {
public:
    GameTool() = delete;

    // The 62 characters that GetRandStr draws from.
    static inline const std::string strForRand = "0123456789zxcvbnmasdfghjklqwertyuiopZXCVBNMASDFGHJKLQWERTYUIOP";

    // 15 to 29 random characters of strForRand, then the seconds (0 to 59) of the local time.
    static std::string GetRandStr();

    // The midpoint of from and end, moved length units to the left of the line from from to
    // end (the direction turned by 90 degrees about z); the midpoint when from and end meet.
    static Ostrel::Vector3 GetCenterNormal(Ostrel::Vector3 from, Ostrel::Vector3 end, float length);
};

}  // namespace Game
