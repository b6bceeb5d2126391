/*
 * Exercises the life of a tween: start, delay, loops, pause, restart, completion, kill, and the
 * loss of its target or player. Most tests tween the fixture's own value through FloatTo, step
 * whole frames, and compare the value, the callback count or the handle's state. Others tween
 * transforms or component fields. Expected numbers follow from 60 frames a second, and steps meant
 * to finish a tween go at least one frame past its end to absorb rounding.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

// One frame's time at the rate the tests step with; a linear tween of length 1 moves by this much
// in a frame.
constexpr float Frame = 1.0f / 60.0f;

// Holds the tweened value in the fixture itself, so the getter and setter stay valid while frames
// are stepped in the test body.
class TweenTest : public Testing::PlayerFixture {
protected:
    // A float tween of value from its current value to end.
    Tween FloatTo(float end, float duration) {
        // The getter is called when the tween really starts, after its delay, and not here.
        // Setting value in between therefore moves the start.
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              ++writes;
                          },
                          end, duration);
    }
    float value = 0;
    // Counts setter calls, which tells a tween that has not written yet from one that wrote an
    // unchanged value.
    int writes = 0;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChangedForNewTweens) {
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
    FloatTo(1, 1);
    Step(30);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75; a linear curve would give 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-3f);

    Tweens::SetDefaultEase(Ease::Linear);
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    // A quarter of the second. OutQuad would stand at 0.4375 here, so 0.25 shows that the new
    // default was taken.
    Step(15);
    EXPECT_NEAR(other, 0.25f, 1e-3f);
}

TEST_F(TweenTest, EndsExactlyOnItsEndValueAndRunsTheCallbackOnce) {
    int completions = 0;
    // OutBack runs past its end value and comes back, so the last frames approach 2 from above and
    // only an exact final write gives 2.
    Tween t = FloatTo(2, 0.5f).SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
    // The tween lasts 30 frames: one is left after 29, and the next two steps cross the end.
    Step(29);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(completions, 0);
    Step(2);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completions, 1);
    // A tween that completes is ended by default, so its handle goes inactive without a Kill.
    EXPECT_FALSE(t.IsActive());
    Step(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    FloatTo(1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    // The delay is 30 frames, so after 29 the setter must not have run even once.
    Step(29);
    EXPECT_EQ(writes, 0);
    value = 0.5f;  // changed during the delay: the tween starts from here
    // One frame finishes the delay and 30 run half the tween: 0.5 + (1 - 0.5) * 0.5 = 0.75.
    Step(1 + 30);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartAndCompleteAfterTheLastCycle) {
    int completions = 0;
    Tween t = FloatTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completions; });
    Step(45);  // 0.75 s: halfway through the second cycle
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // Three cycles of 30 frames make 90. This stops at 89, and the next two steps pass the end of
    // the last cycle.
    Step(44);
    EXPECT_EQ(completions, 0);
    Step(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    Tween t = FloatTo(1, 0.25f).SetEase(Ease::Linear).SetLoops(-1);
    Step(600);
    EXPECT_TRUE(t.IsPlaying());
    // 600 frames hold 40 cycles of 15. One fewer is accepted, because rounding may put the last
    // boundary a frame later.
    EXPECT_GE(t.CompletedLoops(), 39);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsTheCallback) {
    bool completed = false;
    Tween t = FloatTo(1, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Step(30);
    t.Kill();
    const float left = value;
    // Long enough to have finished the tween, had the kill not stopped it.
    Step(60);
    EXPECT_EQ(value, left);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(left, 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndRunsTheCallback) {
    int completed = 0;
    Tween t = FloatTo(1, 1).OnComplete([&] { ++completed; });
    Step(10);
    t.Kill(true);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(completed, 1);
    // The handle's tween is gone by now, so a second completing kill must neither write nor call
    // back again.
    t.Kill(true);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, HandleOfAnEndedTweenStaysHarmlessWhenItsSlotIsReused) {
    Tween old = FloatTo(1, 0.1f);
    Step(10);
    ASSERT_FALSE(old.IsActive());
    float other = 0;
    // The ended tween's slot is free for this one, which is what makes the old handle a risk:
    // calls through it must not reach the new tween.
    Tween fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    old.Kill(true);
    // Setters on a dead handle still return a handle to chain on. Had either call reached the new
    // tween, it would be paused or waiting out 5 seconds.
    old.SetDelay(5).Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Step(1);
    EXPECT_GT(other, 0);
    EXPECT_EQ(old.Duration(), 0);
}

TEST_F(TweenTest, HandleOutlivesItsPlayer) {
    Tween t = FloatTo(1, 1);
    // Destroys the player while the test still holds the handle. Later calls must find the tween
    // gone rather than touch freed storage.
    player.reset();
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScaleZero) {
    float scaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f);
    Tween unscaled = FloatTo(1, 0.5f).SetUnscaled();
    Time::SetTimeScale(0);
    Step(31);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_EQ(scaled, 0);
    Time::SetTimeScale(2);
    // At scale 2 the scaled half second takes 15 frames. It starts from nothing, since scale 0
    // gave it no time during the 31 frames before.
    Step(16);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, KillByTargetFindsOnlyThatTargetsTweens) {
    auto a = SceneObject::Create("a")->GetTransform();
    auto b = SceneObject::Create("b")->GetTransform();
    bool aDone = false;
    Tweens::LocalScale(a, {2, 2, 2}, 1).OnComplete([&] { aDone = true; });
    Tweens::LocalMove(a, {5, 0, 0}, 1);
    Tween onB = Tweens::LocalScale(b, {3, 3, 3}, 1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Both of a's tweens end and are counted, though one scales and the other moves. The one on b
    // is left running.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_FALSE(aDone);
    EXPECT_TRUE(onB.IsPlaying());

    Tweens::LocalScale(a, {2, 2, 2}, 1).OnComplete([&] { aDone = true; });
    // Completing by target jumps to the end value at once, with no frame stepped between the start
    // and the checks.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_TRUE(aDone);
    EXPECT_EQ(a->LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    auto object = SceneObject::Create("icon");
    bool completed = false;
    Tween t = Tweens::LocalScale(object->GetTransform(), {2, 2, 2}, 0.5f).OnComplete([&] { completed = true; });
    Step(5);
    // The target goes before the tween's 30 frames are over. The tween must then end without an
    // error and without its callback, and a completing kill afterwards must not bring the callback
    // back.
    DestroyImmediate(object);
    Step(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log->Errors().empty());
    t.Kill(true);
    EXPECT_FALSE(completed);
}

// A field tween writes straight into its owner's field, reads its start there after the delay,
// and ends quietly, never writing again, once the owner is destroyed.
TEST_F(TweenTest, FieldTweensWriteIntoTheirOwnersFieldsUntilTheOwnerIsDestroyed) {
    struct Gauge : Component {
        OSTREL_OBJECT(Gauge, Component)
    public:
        float level = 1;
        Vector3 offset{1, 2, 3};
    };
    auto object = SceneObject::Create("gauge");
    Ref<Gauge> gauge = object->AddComponent<Gauge>();
    bool completed = false;
    Tween level = Tweens::To(gauge, &Gauge::level, 3.0f, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Tween offset = Tweens::To(gauge, &Gauge::offset, Vector3{3, 2, 1}, 2).SetEase(Ease::Linear).OnComplete([&] {
        completed = true;
    });
    Step(15);
    gauge->level = 2;  // the start is read when the delay ends
    Step(45);
    // The 60 frames so far are 30 of delay and 30 of motion: 2 + (3 - 2) * 0.5 = 2.5. The
    // tolerance allows for one frame, about 0.017.
    EXPECT_NEAR(gauge->level, 2.5f, 0.02f);
    EXPECT_NEAR(gauge->offset.x, 2.0f, 0.02f);
    EXPECT_NEAR(gauge->offset.z, 2.0f, 0.02f);

    DestroyImmediate(object);
    // The Ref still reaches the destroyed component's storage, so a marker value can be left there
    // to catch any later write.
    gauge->level = -1;
    Step(60);
    EXPECT_EQ(gauge->level, -1);
    EXPECT_FALSE(level.IsActive());
    EXPECT_FALSE(offset.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log->Errors().empty());

    // A null owner or a null member pointer is refused when the tween is started, not when it is
    // first stepped.
    EXPECT_THROW(Tweens::To(Ref<Gauge>(), &Gauge::level, 1.0f, 1), EngineError);
    EXPECT_THROW(Tweens::To(gauge, static_cast<float Gauge::*>(nullptr), 1.0f, 1), EngineError);
}

// Field tweens are stepped apart from the others while nothing touches them: side by side with
// a setter tween of the same curve, they agree on every frame through queries, pauses, ease
// changes, loops, restarts and the end.
TEST_F(TweenTest, FieldTweenStepsInLockstepWithASetterTween) {
    struct Meter : Component {
        OSTREL_OBJECT(Meter, Component)
    public:
        float level = 0;
    };
    Ref<Meter> meter = SceneObject::Create("meter")->AddComponent<Meter>();
    int fieldDone = 0, setterDone = 0;
    Tween field = Tweens::To(meter, &Meter::level, 1.0f, 0.5f).SetLoops(3).OnComplete([&] { ++fieldDone; });
    Tween setter = FloatTo(1, 0.5f).SetLoops(3).OnComplete([&] { ++setterDone; });
    // The pause costs 5 frames, so the restart at frame 70 comes in the third cycle. The 90 frames
    // then start over and end near frame 159, well inside the loop.
    for (int frame = 1; frame <= 170; ++frame) {
        if (frame == 10) {
            field.Pause();
            setter.Pause();
        }
        if (frame == 15) {
            field.Play();
            setter.Play();
        }
        if (frame == 40) {
            field.SetEase(Ease::InOutBounce);
            setter.SetEase(Ease::InOutBounce);
        }
        if (frame == 70) {
            field.Restart();
            setter.Restart();
        }
        Step();
        ASSERT_EQ(meter->level, value) << "frame " << frame;
        // Asking on every frame would keep the field tween in its slot and leave the separate
        // stepping almost untested.
        if (frame % 7 == 0) {  // now and then: a query takes the tween back to its slot
            ASSERT_EQ(field.Elapsed(), setter.Elapsed()) << "frame " << frame;
            ASSERT_EQ(field.CompletedLoops(), setter.CompletedLoops()) << "frame " << frame;
        }
    }
    EXPECT_EQ(fieldDone, 1);
    EXPECT_EQ(setterDone, 1);
    EXPECT_EQ(meter->level, 1);
}

TEST_F(TweenTest, AxisMoveKeepsTheOtherAxes) {
    auto t = SceneObject::Create("cam")->GetTransform();
    t->SetPosition({1, 2, -10});
    Tweens::MoveY(t, 4, 1).SetEase(Ease::Linear);
    Step(30);
    // MoveY must take x and z from the current position at each write. Writing a whole position
    // remembered from the start would put x back to 1.
    t->SetPosition({7, t->Position().y, -10});  // someone else moves x meanwhile
    Step(31);
    EXPECT_EQ(t->Position(), (Vector3{7, 4, -10}));
}

TEST_F(TweenTest, PunchScaleSwingsAwayAndReturnsToItsStart) {
    auto icon = SceneObject::Create("icon")->GetTransform();
    icon->SetLocalScale({1, 1, 1});
    bool completed = false;
    Tweens::PunchScale(icon, {2, 2, 2}, 1.2f, 1, 0.5f).OnComplete([&] { completed = true; });
    float highest = 1, lowest = 1;
    // The punch lasts 72 frames, so 71 leave it just short of its end and the extremes are
    // gathered while it still swings.
    for (int i = 0; i < 71; ++i) {
        Step();
        highest = std::max(highest, icon->LocalScale().x);
        lowest = std::min(lowest, icon->LocalScale().x);
    }
    EXPECT_GT(highest, 2);
    EXPECT_LT(lowest, 1);
    // An undamped backward swing could reach 1 - 2 = -1; an elasticity of 0.5 halves it, so the
    // scale stays above 0.
    EXPECT_GT(lowest, 1 - 2 * 0.5f);  // the backward swing is damped by elasticity
    Step(2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(icon->LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, TweenStartedInACallbackBeginsNextFrame) {
    float second = 0;
    FloatTo(1, 0.1f).OnComplete(
        [&] { Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1, 1).SetEase(Ease::Linear); });
    // Stops on the very frame the first tween ends, when its callback has just started the second.
    // The limit of 10 keeps a tween that never ends from hanging the loop.
    for (int i = 0; i < 10 && value != 1; ++i) Step();
    ASSERT_EQ(value, 1);
    EXPECT_EQ(second, 0);
    Step(1);
    EXPECT_NEAR(second, Frame, 1e-4f);
}

TEST_F(TweenTest, CallbacksMayKillOtherTweensDuringTheUpdate) {
    // Declared first because the callback captures it by reference; it is assigned below, before
    // any frame can run that callback.
    Tween victim;
    FloatTo(1, 0.1f).OnComplete([&] {
        victim.Kill();
        // Also reaches the tween whose callback is running at this moment.
        Tweens::KillAll();
    });
    float other = 0;
    victim = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    Step(8);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ThrowingCallbackIsReportedAndOthersGoOn) {
    FloatTo(1, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 0.2f);
    Step(15);
    EXPECT_EQ(other, 1);
    // The exception is caught and logged once, and the other tween still gets its 12 frames.
    EXPECT_EQ(log->Errors().size(), 1u);
}

TEST_F(TweenTest, KeptTweenStaysCompleteUntilRestarted) {
    int completions = 0;
    // Without auto-kill the finished tween keeps its slot, so the handle can still be asked and
    // restarted, and only the Kill at the end releases it.
    Tween t = FloatTo(1, 0.1f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
    Step(10);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(completions, 1);
    t.Restart();
    // Restart writes the start value at once, before any frame is stepped.
    EXPECT_EQ(value, 0);
    Step(10);
    EXPECT_EQ(completions, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PausedTweenHoldsItsPlace) {
    Tween t = FloatTo(1, 1).SetEase(Ease::Linear);
    Step(15);
    t.Pause();
    // Paused frames do not count as elapsed time; had they counted, the tween would have finished
    // here.
    Step(60);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    t.Play();
    Step(15);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace Ostrel
