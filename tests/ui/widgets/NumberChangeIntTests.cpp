/*
 * Drives a NumberChangeInt on a UI object through simulated frames and checks both the integer it
 * holds and the text it writes. SetTarInt starts a timed move that later frames carry on, while
 * DirectlySetValue writes the text within the call. The frame counts rest on 60 frames per second,
 * so 24 frames are 0.4 s. Moves are judged by their resting text as a whole string, so landing one
 * off the target fails.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Text.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/widgets/NumberChangeInt.h"

using Ostrel::Ref;
using Ostrel::SceneObject;
using Ostrel::Text;

struct NumberChangeIntTestAccess {
    static int Current(const NumberChangeInt& n) { return n.curInt; }
};

namespace {

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

class NumberChangeIntTest : public Ostrel::Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        auto object = SceneObject::CreateUI("count");
        text = object->AddComponent<Text>();
        number = object->AddComponent<NumberChangeInt>();
        number->tarText = text;
        Step();
    }

    // The texts shown frame by frame until the number rests (at most maxFrames).
    std::vector<std::string> Run(int maxFrames = 100) {
        // A frame whose value truncates to the integer already shown adds no entry, so neighbours
        // in the list differ and the last entry is the text left after maxFrames frames.
        std::vector<std::string> shown;
        for (int i = 0; i < maxFrames; ++i) {
            const std::string before = text->GetText();
            Step();
            if (text->GetText() != before) shown.push_back(text->GetText());
        }
        return shown;
    }

    Ref<Text> text;
    Ref<NumberChangeInt> number;
};

TEST_F(NumberChangeIntTest, ARiseByOneShowsAtOnceAndAFallByOneAtTheNextFrame) {
    number->DirectlySetValue(7);
    EXPECT_EQ(text->GetText(), "7");
    number->SetTarInt(8);
    EXPECT_EQ(text->GetText(), "8");
    number->SetTarInt(7);
    EXPECT_EQ(text->GetText(), "8");
    Step();  // the first candidate, a little below 8, truncates to 7
    EXPECT_EQ(text->GetText(), "7");
}

TEST_F(NumberChangeIntTest, RisesAndLandsExactlyByTheFirstFramePast039Seconds) {
    number->SetTarInt(1000);
    Step(23);  // 0.383 s
    EXPECT_NE(text->GetText(), "1000");
    Step();  // 0.4 s
    EXPECT_EQ(text->GetText(), "1000");

    number->SetTarInt(0);
    const auto shown = Run(30);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "0");
    // Run has already dropped repeats, so the strict comparison fails just when the number turns
    // back upwards during the fall.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(std::stoi(shown[i]), std::stoi(shown[i - 1]));
}

TEST_F(NumberChangeIntTest, FarAndExtremeMovesEndExactlyWithoutOverflow) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {
        {0, 20000001},         // beyond exact float integers on the way, exact at the end
        {intMin, intMax},      // the whole range: the distance needs 33 bits
        {intMax, intMin},      // wraps to a difference of 1 in 32 bits: must not jump
        {intMax - 5, intMax},  // candidates round up to 2^31 in float
        {intMin + 5, intMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        number->DirectlySetValue(c.from);
        number->SetTarInt(c.to);
        // Setting the target must leave the old text standing until a frame passes; a distance
        // wrongly computed as 1 would show the target here at once.
        EXPECT_EQ(text->GetText(), std::to_string(c.from));
        const auto shown = Run(30);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), std::to_string(c.to));
        EXPECT_EQ(NumberChangeIntTestAccess::Current(*number), c.to);
    }
}

TEST_F(NumberChangeIntTest, ANewTargetDuringAMoveContinuesFromTheShownInteger) {
    number->SetTarInt(1000);
    Step(10);
    const int shown = std::stoi(text->GetText());
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 1000);
    // If 416 is shown, the next frame is expected near 416 + 84 / 24 = 419.5; the tolerance of 1
    // covers the truncation to an integer.
    number->SetTarInt(500);
    Step();
    // The timer restarted: one frame's share (1/24) of the way left from the shown integer.
    EXPECT_NEAR(std::stoi(text->GetText()), shown + (500 - shown) / 24.0, 1.0);
    Run(30);
    EXPECT_EQ(text->GetText(), "500");
}

TEST_F(NumberChangeIntTest, AMissingTextIsATemplateErrorAfterTheIntegerChanged) {
    number->tarText = nullptr;
    // Called directly, the error reaches the caller, but the integer is stored before the text is
    // written, so it is 3 afterwards. During a frame the same error ends up in the log instead,
    // and the integer still moves on.
    EXPECT_THROW(number->DirectlySetValue(3), Ostrel::NullReferenceError);
    EXPECT_EQ(NumberChangeIntTestAccess::Current(*number), 3);
    number->SetTarInt(1000);
    Step();
    EXPECT_EQ(log->Errors(), std::vector<std::string>{"NumberChangeInt.tarText is not set"});
    EXPECT_GT(NumberChangeIntTestAccess::Current(*number), 3);
}

}  // namespace
