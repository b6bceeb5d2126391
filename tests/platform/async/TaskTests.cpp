#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/async/RuntimeTask.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

using TaskTest = Testing::PlayerFixture;

// The inner task has finished by the time it is awaited, so the outer one runs to its end inside
// the call and no Step is needed.
TEST_F(TaskTest, StartsEagerlyAndAwaitingAFinishedTaskDoesNotSuspend) {
    std::vector<int> steps;
    auto inner = [&]() -> Task<int> {
        steps.push_back(1);
        co_return 5;
    };
    auto outer = [&]() -> Task<int> {
        const int v = co_await inner();
        steps.push_back(2);
        co_return v + 1;
    };
    auto task = outer();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 6);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, FrameDelayResumesInTheAsyncPhaseAfterThatManyFrames) {
    long long resumedAt = -1;
    // A coroutine lambda must outlive its suspension: keep it named.
    auto body = [&]() -> Task<> {
        co_await Async::DelayFrame(4);
        resumedAt = Time::FrameCount();
    };
    auto task = body();
    Step(3);
    EXPECT_FALSE(task.IsCompleted());
    Step();
    EXPECT_EQ(resumedAt, 4);
}

// At 60 frames a second 500 ms are 30 frames, so the wait is still open after 29 and over after
// one more. At scale 0 no scaled time passes, and even 10 ms are not reached in 1000 frames.
TEST_F(TaskTest, TimedDelayUsesScaledTimeAndNeverResumesAtScaleZero) {
    Task<> task = Async::Delay(500);
    Step(29);
    EXPECT_FALSE(task.IsCompleted());
    Step();
    EXPECT_TRUE(task.IsCompleted());

    Time::SetTimeScale(0);
    Task<> frozen = Async::Delay(10);
    Step(1000);
    EXPECT_FALSE(frozen.IsCompleted());
}

// Timed waits are kept by due time; waits due in the same phase still resume in the order
// they were asked for, whatever their kind.
TEST_F(TaskTest, DueWaitsResumeInTheOrderTheyWereAskedForWhateverTheirKind) {
    std::vector<std::string> order;
    // Name and delay are taken by value, so they live in the coroutine's frame and outlast the
    // wait. The order list is reached through the lambda, which therefore has to stay alive as
    // long as its tasks.
    auto wait = [&](std::string name, Task<> delay) -> Task<> {
        co_await delay;
        order.push_back(std::move(name));
    };
    std::vector<Task<>> tasks;
    tasks.push_back(wait("late", Async::Delay(1000)));
    tasks.push_back(wait("frame", Async::DelayFrame(1)));
    tasks.push_back(wait("soon", Async::Delay(10)));
    tasks.push_back(wait("yield", Async::Yield()));
    tasks.push_back(wait("middle", Async::Delay(500)));
    // One frame lasts about 16.7 ms, so the 10 ms wait is due together with the one-frame wait and
    // the yield. The 500 ms wait follows on frame 30 and the 1000 ms wait on frame 60.
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "soon", "yield"}));
    Step(29);
    EXPECT_EQ(order.back(), "middle");
    Step(30);
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "soon", "yield", "middle", "late"}));
}

// Waits asked between frames, in a component's update (before that frame's phase) and by
// coroutines the phase resumes land in different lists; those due together still resume in the
// order they were asked for.
TEST_F(TaskTest, WaitsAskedAtAnyStepOfTheFrameResumeInTheOrderTheyWereAskedFor) {
    std::vector<std::string> order;
    auto wait = [&](std::string name, Task<> delay, std::string then = {}) -> Task<> {
        co_await delay;
        order.push_back(name + "@" + std::to_string(Time::FrameCount()));
        if (!then.empty()) {
            co_await Async::DelayFrame(1);
            order.push_back(then + "@" + std::to_string(Time::FrameCount()));
        }
    };
    struct Asker : Component {
        OSTREL_OBJECT(Asker, Component)
    public:
        std::function<void()> ask;
        void OnFrame() override { std::exchange(ask, {})(); }
    };
    std::vector<Task<>> tasks{Async::Yield()};
    Step();  // frame 1's phase has run
    tasks.push_back(wait("frame", Async::DelayFrame(1), "again"));
    tasks.push_back(wait("two frames", Async::DelayFrame(2)));
    tasks.push_back(wait("soon", Async::Delay(10)));
    tasks.push_back(wait("yield", Async::Yield()));
    const Ref<Asker> asker = SceneObject::Create("asker")->AddComponent<Asker>();
    asker->ask = [&] {
        tasks.push_back(wait("update frame", Async::DelayFrame(1)));
        tasks.push_back(wait("update yield", Async::Yield()));
        tasks.push_back(wait("update soon", Async::Delay(10)));
        tasks.push_back(wait("update zero", Async::DelayFrame(0)));
    };
    Step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"frame@2", "soon@2", "yield@2", "update yield@2", "update zero@2",
                                               "two frames@3", "update frame@3", "update soon@3", "again@3"}));
}

// Far more waits than the lists start with room for, asked before the phase and within it.
TEST_F(TaskTest, ThousandsOfWaitsInOnePhaseAllResumeInOrder) {
    constexpr int count = 3000;
    std::vector<int> order;
    auto wait = [&](int i) -> Task<> {
        co_await Async::Yield();
        order.push_back(i);
        co_await Async::DelayFrame(1);
        order.push_back(-i);
    };
    std::vector<Task<>> tasks;
    for (int i = 1; i <= count; ++i) tasks.push_back(wait(i));
    Step(2);
    std::vector<int> expected;
    for (int i = 1; i <= count; ++i) expected.push_back(i);
    for (int i = 1; i <= count; ++i) expected.push_back(-i);
    EXPECT_EQ(order, expected);
}

// Teardown frees what is still suspended in the order it was suspended, whatever the wait.
TEST_F(TaskTest, TeardownFreesSuspendedFramesInTheOrderTheyWereSuspended) {
    std::vector<std::string> freed;
    struct Note {
        std::vector<std::string>& freed;
        std::string name;
        ~Note() { freed.push_back(name); }
    };
    auto wait = [&](std::string name, Task<> delay) -> Task<> {
        const Note note{freed, std::move(name)};
        co_await delay;
    };
    const Task<> started = Async::Yield();
    Step();
    wait("frame", Async::DelayFrame(1)).Forget();
    wait("timed", Async::Delay(1000)).Forget();
    wait("three frames", Async::DelayFrame(3)).Forget();
    wait("yield", Async::Yield()).Forget();
    wait("timed sooner", Async::Delay(500)).Forget();
    wait("frame again", Async::DelayFrame(1)).Forget();
    player.reset();
    EXPECT_EQ(freed,
              (std::vector<std::string>{"frame", "timed", "three frames", "yield", "timed sooner", "frame again"}));
}

// A frame freed at teardown may start a wait of its own: that one is freed too (LeakSanitizer
// checks), and a later player's waits go to its own scheduler.
TEST_F(TaskTest, WaitsAskedWhileTearingDownAreFreedToo) {
    int freed = 0;
    struct OnFree {
        std::function<void()> run;
        ~OnFree() { run(); }
    };
    auto inner = [&]() -> Task<> {
        const OnFree note{[&] { ++freed; }};
        co_await Async::DelayFrame(1);
    };
    auto outer = [&]() -> Task<> {
        const OnFree note{[&] {
            inner().Forget();
            ++freed;
        }};
        co_await Async::DelayFrame(1);
    };
    const Task<> started = Async::Yield();
    Step();
    outer().Forget();
    player.reset();
    EXPECT_EQ(freed, 2);

    player = std::make_unique<Player>(MakeOptions());
    const Task<> later = Async::DelayFrame(1);
    Step();
    EXPECT_TRUE(later.IsCompleted());
}

TEST_F(TaskTest, ExceptionsReachTheAwaiterAndForgetLogsUnobservedOnes) {
    auto failing = []() -> Task<int> {
        // The yield makes the exception come after a suspension, so it has to travel through the
        // stored task and not straight up the call.
        co_await Async::Yield();
        throw std::runtime_error("load failed");
    };
    auto callerBody = [&]() -> Task<std::string> {
        try {
            co_await failing();
        } catch (const std::exception& e) {
            co_return std::string(e.what());
        }
        co_return std::string("no error");
    };
    auto caller = callerBody();
    EXPECT_EQ(RunUntilDone(caller), "load failed");
    // The awaiter caught the error, so it counts as observed and is not logged; the forgotten task
    // below has nobody to pass it to.
    EXPECT_TRUE(log->Errors().empty());

    auto forgotten = failing();
    forgotten.Forget();
    Step();
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"load failed"}));
}

// A failure handed to an awaiter is not logged; one that nobody observes is logged once: at the
// failure when the task was forgotten, at Forget when it failed before, else when its last task goes.
TEST_F(TaskTest, CompletionSourceFailuresAreLoggedOnceUnlessAnAwaiterTakesThem) {
    struct Case {
        const char* name;
        bool awaited;
        bool forgottenBefore;
        bool forgottenAfter;
        std::size_t logged;
    };
    const Case cases[] = {
        {"awaited", true, false, false, 0},
        {"dropped", false, false, false, 1},
        {"forgotten before", false, true, false, 1},
        {"forgotten after", false, false, true, 1},
    };
    for (const Case& c : cases) {
        log->Clear();
        std::string caught;
        {
            TaskCompletionSource<int> source;
            Task<int> task = source.GetTask();
            Task<> awaiter;
            if (c.awaited) {
                awaiter = [](Task<int> failing, std::string& out) -> Task<> {
                    try {
                        co_await failing;
                    } catch (const std::exception& e) {
                        out = e.what();
                    }
                }(task, caught);
            }
            if (c.forgottenBefore) task.Forget();
            source.SetException(std::make_exception_ptr(std::runtime_error("lost")));
            if (c.forgottenAfter) task.Forget();
            EXPECT_TRUE(task.IsCompleted()) << c.name;
            EXPECT_EQ(caught, c.awaited ? "lost" : "") << c.name;
        }
        EXPECT_EQ(log->Errors().size(), c.logged) << c.name;
    }
}

TEST_F(TaskTest, ReadyMadeTasksAreFinishedAndFailuresBehaveLikeAFailedCoroutine) {
    auto awaiting = [](Task<int> inner) -> Task<std::string> {
        try {
            co_return std::to_string(co_await inner);
        } catch (const std::exception& e) {
            co_return std::string(e.what());
        }
    };
    EXPECT_TRUE(CompletedTask().IsCompleted());
    auto value = awaiting(FromResult(7));
    ASSERT_TRUE(value.IsCompleted());  // nothing suspended on the way
    EXPECT_EQ(value.Result(), "7");
    auto failed = awaiting(FromException<int>(std::make_exception_ptr(std::runtime_error("cache miss"))));
    ASSERT_TRUE(failed.IsCompleted());
    EXPECT_EQ(failed.Result(), "cache miss");
    EXPECT_TRUE(log->Errors().empty());

    // The task has already failed when it is forgotten, so the error is logged at once, without a
    // Step.
    FromException(std::make_exception_ptr(std::runtime_error("nobody looked"))).Forget();
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"nobody looked"}));
}

// Two frames take about 33 ms and beat the 1000 ms delay, which gives index 1. A competitor that
// is already finished wins on the spot, with nothing suspended.
TEST_F(TaskTest, WhenAnyAnswersTheIndexOfTheFirst) {
    auto race = Async::WhenAny(Async::Delay(1000), Async::DelayFrame(2));
    EXPECT_EQ(RunUntilDone(race), 1);
    auto done = Async::WhenAny(CompletedTask(), Async::DelayFrame(2));
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_EQ(done.Result(), 0);
}

// The shared pointer is taken by value and so belongs to the coroutine's frame; it is released
// when the frame is. The counter goes up only if the code after the race runs.
Task<> AwaitRace(std::shared_ptr<int> held, int& finished) {
    co_await Async::WhenAny(Async::Delay(100000), Async::DelayFrame(100000));
    ++*held;
    ++finished;
}

// Teardown frees the race's frame and everything that awaits it, without running them.
TEST_F(TaskTest, RacePendingAtTeardownIsFreedWithItsAwaiters) {
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    int finished = 0;
    // The pointer is moved in, leaving the frame as its sole owner. The weak pointer can then
    // expire only when the frame is freed.
    AwaitRace(std::move(held), finished).Forget();
    // This task is kept and not forgotten, so both ways of owning an awaiter are covered. The
    // counter comes in as a parameter because the lambda is a temporary: a capture would be gone
    // after the first suspension.
    Task<> outer = [](int& f) -> Task<> {
        co_await Async::WhenAny(Async::DelayFrame(100000), Async::Delay(100000));
        ++f;
    }(finished);
    Step(3);
    EXPECT_FALSE(watch.expired());
    player.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(finished, 0);
}

TEST_F(TaskTest, SuspendedMemberCoroutineKeepsItsObjectAliveAndTeardownFreesIt) {
    struct Window : Component {
        OSTREL_OBJECT(Window, Component)
    public:
        int shown = 0;
        Task<> Animate() {
            co_await Async::DelayFrame(10);
            ++shown;
        }
    };
    auto object = SceneObject::Create("w");
    auto task = object->AddComponent<Window>()->Animate();
    // Destroyed in the middle of the wait. The coroutine still writes to the object's field when
    // it resumes on frame 10, so the object's memory has to last until then.
    DestroyImmediate(object);
    Step(10);
    EXPECT_TRUE(task.IsCompleted());
    // A pending wait at player teardown is freed without running (LeakSanitizer checks).
    [[maybe_unused]] Task<> pending = Async::DelayFrame(100);
}

// A task has one awaiter at a time: a second await while the first waits is refused in the
// second awaiter, the first still resumes, and nothing is left behind (LeakSanitizer checks).
TEST_F(TaskTest, ASecondConcurrentAwaitIsRefusedAndTheFirstAwaiterStillResumes) {
    struct Window : Component {
        OSTREL_OBJECT(Window, Component)
    public:
        Task<int> AwaitTwice(Task<int> task) { co_return co_await task; }
    };
    TaskCompletionSource<int> source;
    auto awaitIt = [](Task<int> task) -> Task<std::string> {
        try {
            co_return std::to_string(co_await task);
        } catch (const TaskAlreadyAwaitedError& e) {
            co_return std::string(e.what());
        }
    };
    Task<std::string> first = awaitIt(source.GetTask());
    Task<std::string> second = awaitIt(source.GetTask());
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result(), TaskAlreadyAwaitedError().what());
    // A member coroutine refused the same way lets its object go (no reference left behind).
    const Ref<Window> window = SceneObject::Create("w")->AddComponent<Window>();
    Task<int> member = window->AwaitTwice(source.GetTask());
    ASSERT_TRUE(member.IsCompleted());
    EXPECT_THROW(member.Result(), TaskAlreadyAwaitedError);
    EXPECT_FALSE(first.IsCompleted());
    source.SetResult(4);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result(), "4");
    // Once complete, the task may be awaited again.
    Task<std::string> again = awaitIt(source.GetTask());
    EXPECT_EQ(again.Result(), "4");

    auto runtimeBody = []() -> RuntimeTask { co_await Async::DelayFrame(1); };
    RuntimeTask runtime = runtimeBody();
    auto awaitRuntime = [](RuntimeTask task) -> Task<bool> {
        try {
            co_await task;
        } catch (const TaskAlreadyAwaitedError&) {
            co_return false;
        }
        co_return true;
    };
    Task<bool> runtimeFirst = awaitRuntime(runtime);
    Task<bool> runtimeSecond = awaitRuntime(runtime);
    ASSERT_TRUE(runtimeSecond.IsCompleted());
    EXPECT_FALSE(runtimeSecond.Result());
    EXPECT_TRUE(RunUntilDone(runtimeFirst));
}

TEST_F(TaskTest, WhenAnyOfOneTaskTwiceAnswersZeroWhenItCompletes) {
    TaskCompletionSource<> source;
    Task<> task = source.GetTask();
    Task<int> race = Async::WhenAny(task, task);
    EXPECT_FALSE(race.IsCompleted());
    source.SetResult();
    ASSERT_TRUE(race.IsCompleted());
    EXPECT_EQ(race.Result(), 0);

    Task<> frames = Async::DelayFrame(2);
    Task<int> waited = Async::WhenAny(frames, frames);
    EXPECT_EQ(RunUntilDone(waited), 0);
    EXPECT_EQ(Async::WhenAny(CompletedTask(), CompletedTask()).Result(), 0);
}

// A timed wait of a number that is not finite is refused in its awaiter; it never reaches the
// queue of timed waits, whose order later waits rely on. Zero or less waits for the next phase.
TEST_F(TaskTest, TimedWaitsOfNoFiniteLengthAreRefusedAndOthersKeepTheirOrder) {
    std::vector<std::string> order;
    auto wait = [&](std::string name, double seconds) -> Task<> {
        try {
            co_await Async::TimeAwaiter{seconds};
            order.push_back(name);
        } catch (const EngineError& e) {
            order.push_back(name + " refused: " + e.what());
        }
    };
    std::vector<Task<>> tasks;
    tasks.push_back(wait("nan", std::nan("")));
    tasks.push_back(wait("infinite", HUGE_VAL));
    tasks.push_back(wait("minus infinite", -HUGE_VAL));
    tasks.push_back(wait("half", 0.5));
    tasks.push_back(wait("quarter", 0.25));
    tasks.push_back(wait("negative", -1));
    tasks.push_back(wait("tenth", 0.1));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "nan refused: a timed wait needs a finite number of seconds, not nan");
    EXPECT_EQ(order[1], "infinite refused: a timed wait needs a finite number of seconds, not inf");
    EXPECT_EQ(order[2], "minus infinite refused: a timed wait needs a finite number of seconds, not -inf");
    Step();
    EXPECT_EQ(order.back(), "negative");
    Step(29);
    EXPECT_EQ(order, (std::vector<std::string>{order[0], order[1], order[2], "negative", "tenth", "quarter", "half"}));
}

}  // namespace
