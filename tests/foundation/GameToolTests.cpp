/*
 * Checks the random strings and the line geometry of GameTool. A random string takes its length
 * and characters from the shared generator and its ending from the clock, so the tests seed that
 * generator, replay the draws and bracket the call between two time readings.
 */
#include "ostrel/foundation/GameTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <set>

#include "ostrel/platform/engine/Random.h"

namespace {

using Game::GameTool;

// The upper bound of the drawn length is exclusive: 15 to 29 characters plus one or two digits
// give 16 to 31.
TEST(GameTool, RandomStringHasDrawnCharactersThenSeconds) {
    ASSERT_EQ(GameTool::strForRand.size(), 62u);
    std::set<std::size_t> lengths;
    for (int i = 0; i < 3000; ++i) {
        const std::string s = GameTool::GetRandStr();
        ASSERT_GE(s.size(), 16u);
        ASSERT_LE(s.size(), 31u);
        for (char c : s) ASSERT_NE(GameTool::strForRand.find(c), std::string::npos);
        lengths.insert(s.size());
    }
    // Lengths 15..29 plus one or two digits of seconds: at least the middle is reached.
    EXPECT_GE(lengths.size(), 14u);
}

// tm_sec can be 60 in a leap second, hence the cap at 59.
std::string LocalSeconds(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return std::to_string(std::min(local.tm_sec, 59));
}

// Replaying the shared generator tells the drawn part from the suffix, which is the seconds
// of the local time without a leading zero.
TEST(GameTool, RandomStringEndsInTheLocalSeconds) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const std::time_t before = std::time(nullptr);
        Ostrel::Random::InitState(seed);
        const std::string s = GameTool::GetRandStr();
        const std::time_t after = std::time(nullptr);
        // The same seed repeats the draws if they come in the same order: length first, then
        // characters.
        Ostrel::Random::InitState(seed);
        const int length = Ostrel::Random::Range(15, 30);
        std::string drawn;
        for (int i = 0; i < length; ++i)
            drawn += GameTool::strForRand[static_cast<std::size_t>(Ostrel::Random::Range(0, 62))];
        ASSERT_EQ(s.substr(0, drawn.size()), drawn) << "seed " << seed;
        const std::string suffix = s.substr(drawn.size());
        // The second may change during the call, so either reading counts.
        EXPECT_TRUE(suffix == LocalSeconds(before) || suffix == LocalSeconds(after)) << suffix;
    }
}

void ExpectNear(Ostrel::Vector3 actual, Ostrel::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(GameTool, CenterNormalPointsLeftOfTheLine) {
    ExpectNear(GameTool::GetCenterNormal({0, 0, 0}, {2, 0, 0}, 1), {1, 1, 0});
    ExpectNear(GameTool::GetCenterNormal({2, 0, 0}, {0, 0, 0}, 1), {1, -1, 0});
    // Midpoint (0, 2), moved 2 to the left of an upward line, gives (-2, 2).
    ExpectNear(GameTool::GetCenterNormal({0, 0, 0}, {0, 4, 0}, 2), {-2, 2, 0});
    // Equal or nearly equal points give no direction, so the plain midpoint comes back, without
    // the offset of 10.
    ExpectNear(GameTool::GetCenterNormal({3, 4, 5}, {3, 4, 5}, 10), {3, 4, 5});
    ExpectNear(GameTool::GetCenterNormal({0, 0, 0}, {0.000001f, 0, 0}, 10), {0.0000005f, 0, 0});
}

}  // namespace
