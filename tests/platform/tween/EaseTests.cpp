/*
 * Checks the easing curves against a table of known values, one row to an ease. The test walks the
 * table, puts the row's ease into failure messages, and evaluates the curve at both ends and at
 * five times between them. The inner times and a row's values are tied by position only, so the
 * two arrays must keep the same order. Easing::Evaluate is called directly, so no player or frame
 * stepping is involved.
 */
#include <gtest/gtest.h>

#include <array>

#include "ostrel/platform/tween/Ease.h"

namespace Ostrel {
namespace {

// Out curves mirror in curves, which gives a way to work out a row: OutQuad at 0.1 is 1 minus
// InQuad at 0.9, that is 1 - 0.81 = 0.19.
struct EaseCase {
    Ease ease;
    std::array<float, 5> values;  // at 0.1, 0.25, 0.5, 0.75, 0.9
};

// Values of the classic equations (start 0, change 1, length 1).
const EaseCase cases[] = {
    {Ease::Linear, {0.100000f, 0.250000f, 0.500000f, 0.750000f, 0.900000f}},
    {Ease::InSine, {0.012312f, 0.076120f, 0.292893f, 0.617317f, 0.843566f}},
    {Ease::OutSine, {0.156434f, 0.382683f, 0.707107f, 0.923880f, 0.987688f}},
    {Ease::InOutSine, {0.024472f, 0.146447f, 0.500000f, 0.853553f, 0.975528f}},
    {Ease::InQuad, {0.010000f, 0.062500f, 0.250000f, 0.562500f, 0.810000f}},
    {Ease::OutQuad, {0.190000f, 0.437500f, 0.750000f, 0.937500f, 0.990000f}},
    {Ease::InOutQuad, {0.020000f, 0.125000f, 0.500000f, 0.875000f, 0.980000f}},
    {Ease::InCubic, {0.001000f, 0.015625f, 0.125000f, 0.421875f, 0.729000f}},
    {Ease::OutCubic, {0.271000f, 0.578125f, 0.875000f, 0.984375f, 0.999000f}},
    {Ease::InOutCubic, {0.004000f, 0.062500f, 0.500000f, 0.937500f, 0.996000f}},
    {Ease::InQuart, {0.000100f, 0.003906f, 0.062500f, 0.316406f, 0.656100f}},
    {Ease::OutQuart, {0.343900f, 0.683594f, 0.937500f, 0.996094f, 0.999900f}},
    {Ease::InOutQuart, {0.000800f, 0.031250f, 0.500000f, 0.968750f, 0.999200f}},
    {Ease::InQuint, {0.000010f, 0.000977f, 0.031250f, 0.237305f, 0.590490f}},
    {Ease::OutQuint, {0.409510f, 0.762695f, 0.968750f, 0.999023f, 0.999990f}},
    {Ease::InOutQuint, {0.000160f, 0.015625f, 0.500000f, 0.984375f, 0.999840f}},
    {Ease::InExpo, {0.001953f, 0.005524f, 0.031250f, 0.176777f, 0.500000f}},
    {Ease::OutExpo, {0.500000f, 0.823223f, 0.968750f, 0.994476f, 0.998047f}},
    {Ease::InOutExpo, {0.001953f, 0.015625f, 0.500000f, 0.984375f, 0.998047f}},
    {Ease::InCirc, {0.005013f, 0.031754f, 0.133975f, 0.338562f, 0.564110f}},
    {Ease::OutCirc, {0.435890f, 0.661438f, 0.866025f, 0.968246f, 0.994987f}},
    {Ease::InOutCirc, {0.010102f, 0.066987f, 0.500000f, 0.933013f, 0.989898f}},
    {Ease::InElastic, {0.001953f, -0.005524f, -0.015625f, 0.088388f, -0.250000f}},
    {Ease::OutElastic, {1.250000f, 0.911612f, 1.015625f, 1.005524f, 0.998047f}},
    {Ease::InOutElastic, {0.000339f, 0.011969f, 0.500000f, 0.988031f, 0.999661f}},
    {Ease::InBack, {-0.014314f, -0.064137f, -0.087698f, 0.182590f, 0.591172f}},
    {Ease::OutBack, {0.408828f, 0.817410f, 1.087697f, 1.064137f, 1.014314f}},
    {Ease::InOutBack, {-0.037519f, -0.099682f, 0.500000f, 1.099682f, 1.037519f}},
    {Ease::InBounce, {0.011875f, 0.027344f, 0.234375f, 0.527344f, 0.924375f}},
    {Ease::OutBounce, {0.075625f, 0.472656f, 0.765625f, 0.972656f, 0.988125f}},
    {Ease::InOutBounce, {0.030000f, 0.117188f, 0.500000f, 0.882812f, 0.970000f}},
};

TEST(Ease, MatchesTheClassicEquations) {
    // An ease added to the enum without a row here stops the test before any curve is compared.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(EaseCount));
    const float at[] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        // The ends need their own check because a raw formula may miss them: InExpo follows
        // 2^(10(t - 1)), which is 0.000977 at 0, far outside this tolerance.
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0), 0, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1), 1, 1e-5f);
        // Values may leave the range 0 to 1, as OutElastic does with 1.25 at 0.1, so nothing is
        // clamped before comparing.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(Easing::Evaluate(c.ease, at[i]), c.values[i], 2e-5f) << "t=" << at[i];
    }
}

}  // namespace
}  // namespace Ostrel
