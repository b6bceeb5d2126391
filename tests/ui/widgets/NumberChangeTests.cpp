#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/widgets/NumberChange.h"

using Ostrel::Ref;
using Ostrel::SceneObject;

struct NumberChangeTestAccess {
    static float Showing(const NumberChange& n) { return n.showingValue; }
    static float Step(const NumberChange& n) { return n.changePerFrame; }
    static void SetShowing(NumberChange& n, float v) { n.showingValue = v; }
    static bool Format(NumberChange& n) { return n.SetCharArray(); }
    static std::string Buffer(const NumberChange& n) { return {n.chars.begin(), n.chars.end()}; }
    // The characters before the first NUL.
    static std::string Text(const NumberChange& n) { return Buffer(n).c_str(); }
};

namespace {

using Access = NumberChangeTestAccess;

class NumberChangeTest : public Ostrel::Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        number = SceneObject::Create("number")->AddComponent<NumberChange>();
        Step();
    }

    Ref<NumberChange> number;
};

TEST_F(NumberChangeTest, RollsByAStepPerFrameAndSnapsOntoTheTarget) {
    struct Case {
        float from, to, step;
        int updatesToLand;
    };
    const Case cases[] = {
        {0, 100, 100.0f / 30, 30},  // a thirtieth of the distance
        {0, 1, 0.1f, 10},           // the minimum step; the 10th sum of 0.1 passes 1
        {5, 2, 0.1f, 1},            // a decrease gets the upward minimum and lands at once
        {10, 13, 0.1f, 30},         // a distance of 3 is exactly the minimum times 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        number->DirectlySet(c.from);
        number->SetTargetValue(c.to);
        EXPECT_FLOAT_EQ(Access::Step(*number), c.step);
        Step(c.updatesToLand - 1);
        EXPECT_NE(Access::Showing(*number), c.to);
        EXPECT_NE(Access::Step(*number), 0);
        Step();
        EXPECT_EQ(Access::Showing(*number), c.to);
        EXPECT_EQ(Access::Step(*number), 0);
    }
}

TEST_F(NumberChangeTest, TargetsInsideTheThousandthBandAreIgnored) {
    number->DirectlySet(5);
    number->SetTargetValue(5.0005f);
    number->SetTargetValue(4.9995f);
    EXPECT_EQ(Access::Step(*number), 0);
    Step(3);
    EXPECT_EQ(Access::Showing(*number), 5);
}

TEST_F(NumberChangeTest, ATargetThatIsNotAFiniteNumberIsRefusedAndTheRollGoesOn) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        log->Clear();
        number->DirectlySet(2);
        number->SetTargetValue(bad);
        EXPECT_EQ(log->Errors(),
                  std::vector<std::string>{"NumberChange number: refused a target that is not a finite number"});
        EXPECT_EQ(Access::Step(*number), 0);
        number->SetTargetValue(5);
        Step(40);
        EXPECT_EQ(Access::Showing(*number), 5);
    }
    // A shown value that is not a number itself (set directly) goes straight to the next target.
    number->DirectlySet(std::numeric_limits<float>::quiet_NaN());
    number->SetTargetValue(7);
    Step();
    EXPECT_EQ(Access::Showing(*number), 7);
    EXPECT_EQ(Access::Step(*number), 0);
}

TEST_F(NumberChangeTest, AStepTooSmallToMoveALargeValueArrives) {
    // 0.1 and 8 / 30 are below half a float step at 100 million.
    for (const float to : {100000008.0f, 99999992.0f}) {
        SCOPED_TRACE(to);
        number->DirectlySet(100000000.0f);
        number->SetTargetValue(to);
        Step(2);
        EXPECT_EQ(Access::Showing(*number), to);
        EXPECT_EQ(Access::Step(*number), 0);
    }
}

TEST_F(NumberChangeTest, RollsOnlyWhileActive) {
    number->SetTargetValue(100);
    number->GetSceneObject()->SetActive(false);
    Step(40);
    EXPECT_EQ(Access::Showing(*number), 0);
    number->GetSceneObject()->SetActive(true);
    Step(40);
    EXPECT_EQ(Access::Showing(*number), 100);
}

TEST_F(NumberChangeTest, FormatterOutputs) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {5.7f, "5"},
        {57.9f, "57"},
        {999.9f, "999"},
        {1000, "1k"},
        {1050, "1.05k"},
        {1200, "1.2k"},
        {1999, "1.99k"},
        {12345, "12.34k"},
        {123456, "123.45k"},
        {999999, "999.99k"},
        {1234567, "1.23m"},
        {2.5e9f, "2.5b"},
        {1.5e12f, "1.5t"},
        {987654321.0f, "987.65m"},
        {-3, "0"},
        // Not a number reads as the digit 0, never outside the digit table.
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Access::SetShowing(*number, c.value);
        Access::Format(*number);
        EXPECT_EQ(Access::Text(*number), c.text);
    }
}

TEST_F(NumberChangeTest, FormatterKeepsTheBufferAndReportsChanges) {
    EXPECT_TRUE(Access::Format(*number));  // "0" over the NULs of a new widget
    EXPECT_FALSE(Access::Format(*number));

    Access::SetShowing(*number, 123456);
    EXPECT_TRUE(Access::Format(*number));
    EXPECT_EQ(Access::Buffer(*number), "123.45k");  // seven characters, no NUL
    // A shorter text ends in a NUL; what follows it is left from before.
    Access::SetShowing(*number, 5);
    EXPECT_TRUE(Access::Format(*number));
    EXPECT_EQ(Access::Buffer(*number), std::string("5\0"
                                                   "3.45k",
                                                   7));

    // Beyond the suffixes the buffer is not touched and the answer is true.
    Access::SetShowing(*number, 1e15f);
    EXPECT_TRUE(Access::Format(*number));
    EXPECT_TRUE(Access::Format(*number));
    EXPECT_EQ(Access::Buffer(*number), std::string("5\0"
                                                   "3.45k",
                                                   7));

    // A negative value is shown as 0 and becomes the shown value.
    Access::SetShowing(*number, -3);
    EXPECT_TRUE(Access::Format(*number));
    EXPECT_EQ(Access::Showing(*number), 0);
}

}  // namespace
