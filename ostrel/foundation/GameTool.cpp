/*
 * Builds random text and finds a point beside a line segment; the two functions share no state.
 */
#include "ostrel/foundation/GameTool.h"

#include <algorithm>
#include <ctime>

#include "ostrel/platform/engine/Random.h"

namespace Game {

std::string GameTool::GetRandStr() {
    const int length = Ostrel::Random::Range(15, 30);
    std::string text;
    // The two extra places are for the seconds, which add one digit below 10 and two from there
    // on.
    text.reserve(static_cast<std::size_t>(length) + 2);
    for (int i = 0; i < length; ++i)
        text += strForRand[static_cast<std::size_t>(Ostrel::Random::Range(0, static_cast<int>(strForRand.size())))];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    text += std::to_string(std::clamp(local.tm_sec, 0, 59));  // a leap second counts as 59
    return text;
}

Ostrel::Vector3 GameTool::GetCenterNormal(Ostrel::Vector3 from, Ostrel::Vector3 end, float length) {
    const Ostrel::Vector3 line = end - from;
    const Ostrel::Vector3 middle = from + line * 0.5f;
    // From (0,0,0) to (4,0,0) this is (0,4,0), so length 1 gives (2,1,0); a negative length lands
    // on the other side.
    const Ostrel::Vector3 normal{-line.y, line.x, line.z};
    return middle + normal.Normalized() * length;  // Normalized() is zero at 0.00001 or shorter
}

}  // namespace Game
