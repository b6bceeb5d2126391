/*
 * Checks DelayDo, which runs an action once after a delay in scaled game time. Do finds or creates
 * the service component and answers a handle for the waiting call, which Stop and StopAllDelay can
 * cancel. Tests step whole frames at 60 a second and compare the number of runs and the frame of
 * the last one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ostrel/foundation/DelayDo.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

namespace {

using namespace Ostrel;
using Game::DelayDo;

class DelayDoTest : public Testing::PlayerFixture {
protected:
    int runs = 0;
    long long ranAtFrame = -1;
    // The action captures the fixture, so it must not run after the test has ended.
    std::function<void()> Count() {
        return [this] {
            ++runs;
            ranAtFrame = Time::FrameCount();
        };
    }
};

TEST_F(DelayDoTest, DoCreatesTheServiceObject) {
    EXPECT_FALSE(DelayDo::InstanceNotAutoCreate());
    DelayDo::Do(Count(), 1);
    const auto service = DelayDo::InstanceNotAutoCreate();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->GetSceneObject()->Name(), "[DelayDo]");
    EXPECT_EQ(SceneManager::ActiveScene()->RootObjects().size(), 1u);
}

TEST_F(DelayDoTest, RunsOnceInFirstFrameAfterTheDelay) {
    const RoutineHandle handle = DelayDo::Do(Count(), 1.5f);
    EXPECT_TRUE(handle.IsRunning());
    Step(89);  // 1.5 s at 60 frames a second is frame 90
    EXPECT_EQ(runs, 0);
    Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranAtFrame, 90);
    EXPECT_FALSE(handle.IsRunning());
    Step(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayDoTest, CountsScaledTime) {
    Time::SetTimeScale(0.5f);
    DelayDo::Do(Count(), 1);
    // At half speed a frame counts as 1/120 s, so one second takes 120 frames.
    Step(119);
    EXPECT_EQ(runs, 0);
    Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayDoTest, NeverRunsAtTimeScaleZero) {
    Time::SetTimeScale(0);
    DelayDo::Do(Count(), 1.5f);
    Step(600);
    EXPECT_EQ(runs, 0);
}

TEST_F(DelayDoTest, ZeroOrNegativeDelayWaitsForTheNextRoutineStep) {
    DelayDo::Do(Count(), 0);
    DelayDo::Do(Count(), -2);
    // Even a delay that is already over does not run the action inside Do.
    EXPECT_EQ(runs, 0);
    Step();
    EXPECT_EQ(runs, 2);
}

TEST_F(DelayDoTest, StopCancelsOneWaitingCall) {
    const RoutineHandle stopped = DelayDo::Do(Count(), 1);
    DelayDo::Do(Count(), 1);
    DelayDo::Stop(stopped);
    // A default handle stands for no call and is ignored.
    DelayDo::Stop(RoutineHandle{});
    // One second is 60 frames, so 61 pass the time of both calls and only the one not stopped
    // runs.
    Step(61);
    EXPECT_EQ(runs, 1);
    DelayDo::Stop(stopped);  // already ended: nothing
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(DelayDoTest, StopAllDelayCancelsWaitingCallsOnly) {
    DelayDo::Do(Count(), 1);
    DelayDo::Do(Count(), 2);
    DelayDo::StopAllDelay();
    // Started after the stop, so it still runs. 200 frames would also have covered the 1 s and 2 s
    // calls.
    DelayDo::Do(Count(), 0.5f);
    Step(200);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayDoTest, NoneActionAnswersHandleAndRunsNothing) {
    const RoutineHandle handle = DelayDo::Do(nullptr, 0.1f);
    // The handle is valid although there is no action; the wait runs to its end and then does
    // nothing.
    EXPECT_TRUE(handle);
    Step(20);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(DelayDoTest, ThrowingActionIsReportedAndOthersGoOn) {
    DelayDo::Do([] { throw std::runtime_error("action failed"); }, 0.5f);
    DelayDo::Do(Count(), 0.5f);
    // Both actions fall due at frame 30, so 40 frames show that the throw did not hold back the
    // second.
    Step(40);
    EXPECT_TRUE(log->Contains("action failed"));
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayDoTest, DestroyedServiceDropsPendingCallsAndStartsNothing) {
    DelayDo::Do(Count(), 1);
    DestroyImmediate(DelayDo::InstanceNotAutoCreate()->GetSceneObject());
    // Once destroyed, the service is not created again: Do logs one error and answers an empty
    // handle.
    const RoutineHandle handle = DelayDo::Do(Count(), 0);
    EXPECT_FALSE(handle);
    Step(120);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(log->Errors(), std::vector<std::string>{"Game.DelayDo null error"});
    EXPECT_EQ(SceneManager::ActiveScene()->RootObjects().size(), 0u);
}

TEST_F(DelayDoTest, SceneCarriedServiceIsUsedAndFoundByName) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Game.DelayDo");
    ASSERT_NE(type, nullptr);
    const auto carried = SceneObject::Create("Managers")->AddComponent(*type);
    DelayDo::Do(Count(), 0);
    EXPECT_TRUE(DelayDo::InstanceNotAutoCreate() == carried);
    // Only "Managers" is at the root, so Do used the carried component and made no object of its
    // own.
    EXPECT_EQ(SceneManager::ActiveScene()->RootObjects().size(), 1u);
    Step();
    EXPECT_EQ(runs, 1);
}

}  // namespace
