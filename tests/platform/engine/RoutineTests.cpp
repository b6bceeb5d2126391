/*
 * Tests when routines resume and what stops them, by recording frame counts as they pass certain
 * points. The routines are coroutine members of the fixture that write to its marks, a host
 * component starts and stops them, and Step moves the frames on.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/platform/engine/EngineTestTypes.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

class Host : public Component {
    OSTREL_OBJECT(Host, Component)
};

class RoutineTest : public Testing::PlayerFixture {
protected:
    Ref<Host> host = nullptr;
    std::vector<long long> marks;
    void SetUp() override {
        PlayerFixture::SetUp();
        host = SceneObject::Create("host")->AddComponent<Host>();
    }
    Routine WaitThenMark(float seconds) {
        co_yield WaitForSeconds{seconds};
        marks.push_back(Time::FrameCount());
    }
    Routine FramesThenMark() {
        marks.push_back(Time::FrameCount());
        co_yield nullptr;
        marks.push_back(Time::FrameCount());
        co_yield WaitFrameAfterNested();
        // Reached in the same frame in which the nested routine ends.
        marks.push_back(Time::FrameCount());
    }
    Routine WaitFrameAfterNested() {
        co_yield nullptr;
        marks.push_back(-1);
    }
};

TEST_F(RoutineTest, RunsToFirstYieldAtOnceThenOnePerFrameWithNestedRoutines) {
    host->StartRoutine(FramesThenMark());
    EXPECT_EQ(marks, (std::vector<long long>{0}));
    Step(3);
    // Frame 1 marks 1 and enters the nested routine; frame 2 resumes that, which marks -1, and
    // then the outer one marks 2. The third step finds nothing left to run.
    EXPECT_EQ(marks, (std::vector<long long>{0, 1, -1, 2}));
}

TEST_F(RoutineTest, SecondsOfScaledTimeAndTimeScaleZero) {
    host->StartRoutine(WaitThenMark(1.5f));
    // At 1/60 s a step, 1.5 seconds take 90 steps, so the 89th is still too early.
    Step(89);
    EXPECT_TRUE(marks.empty());
    Step();
    EXPECT_EQ(marks, (std::vector<long long>{90}));

    marks.clear();
    Time::SetTimeScale(0);
    host->StartRoutine(WaitThenMark(0.1f));
    Step(600);
    EXPECT_TRUE(marks.empty());
}

TEST_F(RoutineTest, ZeroDelayWaitsForTheNextRoutineStep) {
    host->StartRoutine(WaitThenMark(0));
    // Even a wait of zero suspends the routine, so StartRoutine returns before the mark is made.
    EXPECT_TRUE(marks.empty());
    Step();
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(RoutineTest, StopByHandleStopAllAndDeactivation) {
    auto first = host->StartRoutine(WaitThenMark(0.5f));
    host->StartRoutine(WaitThenMark(0.5f));
    host->StopRoutine(first);
    EXPECT_FALSE(first.IsRunning());
    Step(60);
    // The single mark comes from the second routine; stopping one by its handle leaves the others
    // running.
    EXPECT_EQ(marks.size(), 1u);

    host->StartRoutine(WaitThenMark(0.5f));
    host->StopAllRoutines();
    Step(60);
    EXPECT_EQ(marks.size(), 1u);

    auto third = host->StartRoutine(WaitThenMark(0.5f));
    host->GetSceneObject()->SetActive(false);
    // The object is active again before any step, so the mark stays away only if deactivation
    // itself ended the routine.
    host->GetSceneObject()->SetActive(true);
    Step(60);
    EXPECT_FALSE(third.IsRunning());
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines) {
    auto handle = host->StartRoutine(WaitThenMark(0.1f));
    Destroy(host->GetSceneObject());
    // The routine would need 6 steps, and the object is gone by the end of the first.
    Step(30);
    EXPECT_TRUE(marks.empty());
    EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
