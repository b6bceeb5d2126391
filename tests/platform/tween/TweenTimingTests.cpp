// Tweens count time as waits do, so that a tween and a wait of one length end on the same
// frame at any frame rate; and a completed tween leaves exactly its end value, whatever the
// curve's approximation in between.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/platform/tween/Meter.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

using TweenTesting::Meter;

// One way for frames to pass. A single frame time gives a steady rate, and several are used in
// rotation.
struct FrameRate {
    std::string name;
    std::vector<double> frameTimes;  // taken in turn
    float timeScale = 1;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// struct's raw bytes.
void PrintTo(const FrameRate& rate, std::ostream* out) { *out << rate.name; }

// The names become part of the test names, so they must be unique and keep to letters, digits and
// underscores: hence At59_94 for frames of 1001/60000 s, about 16.68 ms.
const FrameRate frameRates[] = {
    {"At30", {1 / 30.0}},
    {"At50", {1 / 50.0}},
    {"At60", {1 / 60.0}},
    {"At59_94", {1001 / 60000.0}},
    {"At90", {1 / 90.0}},
    {"At120", {1 / 120.0}},
    {"At144", {1 / 144.0}},
    {"At240", {1 / 240.0}},
    {"Alternating50And70", {1 / 50.0, 1 / 70.0}},
    {"At60HalfSpeed", {1 / 60.0}, 0.5f},
    {"At120TimeScale0_7", {1 / 120.0}, 0.7f},
};

class TweenAndWaitOfOneLength : public Testing::PlayerFixture, public ::testing::WithParamInterface<FrameRate> {
protected:
    // Sets the length of the coming frame and then runs it. With two frame times, turns 0, 1, 2
    // take 1/50, 1/70 and 1/50 s.
    void StepOne() {
        player->SetFixedDeltaTime(GetParam().frameTimes[turn++ % GetParam().frameTimes.size()]);
        Step();
    }
    // Runs on through a whole test and is not reset between cases, so a case may begin at either
    // frame time.
    std::size_t turn = 0;
};

TEST_P(TweenAndWaitOfOneLength, EndOnTheSameFrame) {
    Time::SetTimeScale(GetParam().timeScale);
    const float lengths[] = {0.05f, 0.1f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.7f, 1.0f, 1.7f, 3.0f};
    const float delays[] = {0.0f, 0.1f, 0.2f, 0.25f};
    // Four delays with eleven lengths make 44 cases for each frame rate.
    for (const float delay : delays) {
        for (const float length : lengths) {
            SCOPED_TRACE("delay " + std::to_string(delay) + " s, length " + std::to_string(length) + " s");
            StepOne();  // starts each case at another point of the clock
            // The frame on which each of the four ended; -1 means it has not ended yet.
            long long waitEnd = -1, secondsWaitEnd = -1, setterEnd = -1, fieldEnd = -1;
            // The coroutine goes on using end after its first co_await, so the variable passed in
            // has to outlive the task.
            auto waitFor = [&](int ms, long long& end) -> Task<> {
                co_await Async::Delay(ms);
                end = Time::FrameCount();
            };
            auto waitSeconds = [&](double seconds, long long& end) -> Task<> {
                co_await Async::TimeAwaiter{seconds};
                end = Time::FrameCount();
            };
            // As the window bases wait for their tweens: the seconds in whole milliseconds.
            Task<> wait = waitFor(static_cast<int>(std::lround((delay + length) * 1000)), waitEnd);
            // Adds in double, so that the sum of delay and length is not rounded to float on the
            // way.
            Task<> secondsWait = waitSeconds(static_cast<double>(delay) + length, secondsWaitEnd);
            float value = 0;
            Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, length)
                .SetDelay(delay)
                .OnComplete([&] { setterEnd = Time::FrameCount(); });
            // A field tween runs beside the setter tween because the two are stepped by different
            // paths, and both must agree with the waits.
            const Ref<Meter> meter = TweenTesting::NewMeter();
            Tweens::To(meter, &Meter::level, 1.0f, length).SetDelay(delay).OnComplete([&] {
                fieldEnd = Time::FrameCount();
            });
            // The longest case is 3.25 s, 780 frames at 240 a second, so the limit is reached only
            // if something never ends.
            for (int i = 0; i < 2000 && (waitEnd < 0 || setterEnd < 0 || fieldEnd < 0 || secondsWaitEnd < 0); ++i)
                StepOne();
            // Needed before the comparisons, since two that never ended would both be -1 and count
            // as equal.
            ASSERT_GT(waitEnd, 0);
            EXPECT_EQ(setterEnd, waitEnd);
            EXPECT_EQ(fieldEnd, waitEnd);
            EXPECT_EQ(secondsWaitEnd, waitEnd);
        }
    }
}

// Begun together inside a frame, before its tween step: in a start callback, an update, or a
// task resumed by a wait, as play logic begins them.
class BeginsTogether : public Component {
    OSTREL_OBJECT(BeginsTogether, Component)
public:
    // Read when the tasks start, so the test has to set it before the component's first frame.
    float length = 0.5f;
    long long waitEnd = -1, tweenEnd = -1, resumedWaitEnd = -1, resumedTweenEnd = -1;
    long long restartWaitEnd = -1, restartTweenEnd = -1;

protected:
    // Starts three tasks without awaiting them. What they report goes into members, which are
    // still there after this call returns.
    void OnFirstFrame() override {
        Begin(waitEnd, tweenEnd).Forget();
        AfterAFrame().Forget();
        RestartInsideAFrame().Forget();
    }

private:
    Task<> Begin(long long& wait, long long& tween) {
        // Runs before the first co_await, so the tween and the wait begin in the same call. The
        // callback's tween is a reference to a member, not to something in this coroutine's frame.
        Tweens::To(Ref<BeginsTogether>::From(this), &BeginsTogether::level, 1.0f, length).OnComplete([&tween] {
            tween = Time::FrameCount();
        });
        // Rounded rather than cut off, so that a product just below a whole millisecond does not
        // shorten the wait.
        co_await Async::Delay(static_cast<int>(std::lround(length * 1000)));
        wait = Time::FrameCount();
    }
    Task<> AfterAFrame() {
        // Puts the second pair's start into a task resumed by a wait, instead of into the start
        // callback.
        co_await Async::DelayFrame(1);
        Task<> begun = Begin(resumedWaitEnd, resumedTweenEnd);
        co_await begun;
    }
    // A kept tween restarted by a resumed task, beside a wait begun there.
    Task<> RestartInsideAFrame() {
        // Lives in this coroutine's frame and is captured by reference, so the tween must be gone
        // before the coroutine returns.
        bool restarted = false;
        Tween kept = Tweens::To(Ref<BeginsTogether>::From(this), &BeginsTogether::other, 1.0f, length)
                         .SetAutoKill(false)
                         .OnComplete([this, &restarted] {
                             // The tween completes twice; only the end that follows the restart is
                             // of interest.
                             if (restarted) restartTweenEnd = Time::FrameCount();
                         });
        const int milliseconds = static_cast<int>(std::lround(length * 1000));
        // The extra 100 ms let the first run finish: with a length of 0.5 s the restart comes
        // after 600 ms.
        co_await Async::Delay(milliseconds + 100);
        restarted = true;
        kept.Restart();
        co_await Async::Delay(milliseconds);
        restartWaitEnd = Time::FrameCount();
        // If the tween ends after the wait, up to ten more frames let its end be recorded, so the
        // mismatch shows as two different frame numbers.
        for (int i = 0; i < 10 && restartTweenEnd < 0; ++i) co_await Async::DelayFrame(1);
        // A kept tween does not end by itself, and its callback refers to the local flag above.
        kept.Kill();
    }

public:
    // Both runs of Begin write here at the same time, which is harmless because only the frames
    // they end on are compared. The kept tween has a field of its own.
    float level = 0;
    float other = 0;
};

TEST_P(TweenAndWaitOfOneLength, EndOnTheSameFrameAlsoWhenBegunInsideAFrame) {
    Time::SetTimeScale(GetParam().timeScale);
    for (const float length : {0.1f, 0.5f, 1.0f}) {
        SCOPED_TRACE("length " + std::to_string(length) + " s");
        StepOne();
        const auto together = SceneObject::Create("together")->AddComponent<BeginsTogether>();
        together->length = length;
        // Waits for the resumed and the restarted pairs. The first pair began a frame before the
        // resumed one with the same length.
        for (int i = 0; i < 2000 && (together->resumedWaitEnd < 0 || together->resumedTweenEnd < 0 ||
                                     together->restartWaitEnd < 0 || together->restartTweenEnd < 0);
             ++i)
            StepOne();
        ASSERT_GT(together->waitEnd, 0);
        EXPECT_EQ(together->tweenEnd, together->waitEnd);
        EXPECT_EQ(together->resumedTweenEnd, together->resumedWaitEnd);
        EXPECT_EQ(together->restartTweenEnd, together->restartWaitEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFrameRate, TweenAndWaitOfOneLength, ::testing::ValuesIn(frameRates),
                         [](const ::testing::TestParamInfo<FrameRate>& info) { return info.param.name; });

// Exact where the table test allows a tolerance. The cast from a counter relies on the eases being
// numbered from 0 without gaps.
TEST(Ease, EveryEaseIsExactlyZeroAtTheStartAndOneAtTheEnd) {
    for (int e = 0; e < EaseCount; ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
    }
}

using TweenEndValueTest = Testing::PlayerFixture;

// 0.3 + (0.1 - 0.3) rounds to 0.099999994 in float: the end value must come from the end itself.
TEST_F(TweenEndValueTest, ACompletedTweenLeavesExactlyItsEndValue) {
    constexpr float start = 0.3f, end = 0.1f;
    for (int e = 0; e < EaseCount; ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(std::string(EaseName(ease)));
        // One value is left to run to its end and the other is completed early, because both ways
        // of finishing must write the end itself.
        float ran = start, completed = start;
        const Ref<Meter> meter = TweenTesting::NewMeter();
        meter->level = start;
        meter->offset = {start, start, start};
        Tweens::To([&] { return ran; }, [&](float v) { ran = v; }, end, 0.5f).SetEase(ease);
        Tweens::To(meter, &Meter::level, end, 0.5f).SetEase(ease);
        Tweens::To(meter, &Meter::offset, Vector3{end, end, end}, 0.5f).SetEase(ease);
        Tween early = Tweens::To([&] { return completed; }, [&](float v) { completed = v; }, end, 0.5f).SetEase(ease);
        // Ten of the 30 frames, so Complete has to jump from the middle of the curve.
        Step(10);
        early.Complete();
        EXPECT_EQ(completed, end);
        Step(30);
        EXPECT_EQ(ran, end);
        EXPECT_EQ(meter->level, end);
        EXPECT_EQ(meter->offset, (Vector3{end, end, end}));
        // Nothing may be left over, or the next ease would start beside tweens of this one.
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

}  // namespace
}  // namespace Ostrel
