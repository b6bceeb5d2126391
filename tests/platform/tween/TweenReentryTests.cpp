// Callbacks may start, kill and query tweens from anywhere, at any time: from another tween's
// setter during the tween phase, or from a setter that Complete, Restart or a completing kill
// runs outside it. Each tween still advances exactly once a frame, and nothing a running
// callback lives in moves or is freed under it (the sanitizers watch the storage).

#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/tween/TweenManager.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/platform/tween/Meter.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

using TweenTesting::Meter;
using TweenTesting::NewMeter;

struct HandleCall {
    std::string name;
    std::function<void(Tween&)> call;
};
void PrintTo(const HandleCall& c, std::ostream* out) { *out << c.name; }

const HandleCall handleCalls[] = {
    {"IsActive", [](Tween& t) { (void)t.IsActive(); }},
    {"IsPlaying", [](Tween& t) { (void)t.IsPlaying(); }},
    {"IsComplete", [](Tween& t) { (void)t.IsComplete(); }},
    {"OperatorBool", [](Tween& t) { (void)static_cast<bool>(t); }},
    {"Elapsed", [](Tween& t) { (void)t.Elapsed(); }},
    {"Duration", [](Tween& t) { (void)t.Duration(); }},
    {"CompletedLoops", [](Tween& t) { (void)t.CompletedLoops(); }},
    {"SetEaseToItsOwn", [](Tween& t) { t.SetEase(Ease::Linear); }},
    {"OnComplete", [](Tween& t) { t.OnComplete([] {}); }},
    {"SetLoops", [](Tween& t) { t.SetLoops(1); }},
    {"SetAutoKill", [](Tween& t) { t.SetAutoKill(true); }},
    {"PauseThenPlay",
     [](Tween& t) {
         t.Pause();
         t.Play();
     }},
};

class TweenHandleCallDuringThePhase : public Testing::PlayerFixture,
                                      public ::testing::WithParamInterface<HandleCall> {};

// A setter tween started first calls on a field tween every frame; a twin nobody calls on
// shows where the field tween must be.
TEST_P(TweenHandleCallDuringThePhase, AdvancesTheTweenOnceAFrame) {
    const Ref<Meter> asked = NewMeter();
    const Ref<Meter> twin = NewMeter();
    Tween askedTween;
    float callerValue = 0;
    Tweens::To([&] { return callerValue; },
               [&](float v) {
                   callerValue = v;
                   GetParam().call(askedTween);
               },
               1.0f, 10);
    askedTween = Tweens::To(asked, &Meter::level, 1.0f, 1).SetEase(Ease::Linear);
    Tweens::To(twin, &Meter::level, 1.0f, 1).SetEase(Ease::Linear);
    Step(15);
    EXPECT_NEAR(twin->level, 0.25f, 1e-4f);
    EXPECT_EQ(asked->level, twin->level);
    EXPECT_NEAR(askedTween.Elapsed(), 0.25f, 1e-5f);
    Step(45);
    EXPECT_EQ(asked->level, 1);
    EXPECT_EQ(twin->level, 1);
}

INSTANTIATE_TEST_SUITE_P(EachCall, TweenHandleCallDuringThePhase, ::testing::ValuesIn(handleCalls),
                         [](const ::testing::TestParamInfo<HandleCall>& info) { return info.param.name; });

// Ways of running a tween's setter outside the tween phase.
struct OutsideRun {
    std::string name;
    std::function<void(Tween&, const Ref<Meter>& target)> run;
};
void PrintTo(const OutsideRun& r, std::ostream* out) { *out << r.name; }

const OutsideRun outsideRuns[] = {
    {"Complete", [](Tween& t, const Ref<Meter>&) { t.Complete(); }},
    {"Restart", [](Tween& t, const Ref<Meter>&) { t.Restart(); }},
    {"KillCompleting", [](Tween& t, const Ref<Meter>&) { t.Kill(true); }},
    {"KillAllCompleting", [](Tween&, const Ref<Meter>&) { Tweens::KillAll(true); }},
    {"KillTargetCompleting", [](Tween&, const Ref<Meter>& target) { Tweens::Kill(target, true); }},
};

class TweenSetterRunOutsideThePhase : public Testing::PlayerFixture, public ::testing::WithParamInterface<OutsideRun> {
protected:
    // A tween on target whose setter, once armed, starts many tweens (enough to grow every list
    // the tweens live in), then does what last says to the tween it belongs to, and then still
    // reads its own capture: it captures only this, so that it lives inside the tween's storage.
    void Arm(const Ref<Meter>& target) {
        tween = Tweens::To(
            [this] { return value; },
            [this](float v) {
                value = v;
                if (!armed) return;
                armed = false;
                for (int i = 0; i < 200; ++i)
                    Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f).OnComplete([this] { ++spawnedDone; });
                last(tween);
                ++setterRuns;
            },
            1.0f, 1, target);
    }
    Tween tween;
    std::function<void(Tween&)> last;
    float value = 0;
    bool armed = false;
    int spawnedDone = 0;
    int setterRuns = 0;
};

TEST_P(TweenSetterRunOutsideThePhase, StartingAndKillingTweensFromTheSetterIsSafe) {
    const std::vector<std::pair<std::string, std::function<void(Tween&)>>> lasts = {
        {"nothing", [](Tween&) {}},
        {"kills its own tween", [](Tween& t) { t.Kill(); }},
        {"restarts its own tween", [](Tween& t) { t.Restart(); }},
        {"kills every tween", [](Tween&) { Tweens::KillAll(); }},
    };
    for (const auto& [what, then] : lasts) {
        SCOPED_TRACE("the setter then " + what);
        const Ref<Meter> target = NewMeter();
        spawnedDone = 0;
        setterRuns = 0;
        last = then;
        Arm(target);
        Step(5);
        armed = true;
        GetParam().run(tween, target);
        EXPECT_EQ(setterRuns, 1);
        Step(10);
        if (what != "kills every tween") {
            EXPECT_EQ(spawnedDone, 200);
        }
        Tweens::KillAll();
        Step();
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, TweenSetterRunOutsideThePhase, ::testing::ValuesIn(outsideRuns),
                         [](const ::testing::TestParamInfo<OutsideRun>& info) { return info.param.name; });

using TweenReentryTest = Testing::PlayerFixture;

// A capacity hint given while the tween phase reads its lists changes nothing under it.
TEST_F(TweenReentryTest, ReserveDuringThePhaseLeavesTheStepAlone) {
    float value = 0;
    std::size_t hint = 0;
    Tweens::To([&] { return value; },
               [&](float v) {
                   value = v;
                   hint += 4096;  // more each frame, so that each hint would grow the lists
                   TweenManager::Current().Reserve(hint);
               },
               1.0f, 1);
    std::vector<Ref<Meter>> meters;
    for (int i = 0; i < 16; ++i) {
        meters.push_back(NewMeter());
        Tweens::To(meters.back(), &Meter::level, 1.0f, 1).SetEase(Ease::Linear);
    }
    Step(30);
    for (const auto& m : meters) EXPECT_NEAR(m->level, 0.5f, 1e-4f);
    Step(31);
    for (const auto& m : meters) EXPECT_EQ(m->level, 1);
}

// An ease outside the list (a bad number from a template, or a cast) is stepped as linear
// wherever the tween is stepped, started with it or given it later.
TEST_F(TweenReentryTest, AnEaseOutsideTheListStepsAsLinear) {
    const Ease unknown[] = {static_cast<Ease>(EaseCount), static_cast<Ease>(200), static_cast<Ease>(255)};
    for (const Ease ease : unknown) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseName(ease), "Unknown");
        const Ref<Meter> linear = NewMeter(), fromStart = NewMeter(), later = NewMeter(), byDefault = NewMeter();
        float setterValue = 0;
        Tweens::To(linear, &Meter::level, 1.0f, 1).SetEase(Ease::Linear);
        Tweens::To(fromStart, &Meter::level, 1.0f, 1).SetEase(ease);
        Tween changed = Tweens::To(later, &Meter::level, 1.0f, 1).SetEase(Ease::InQuad);
        Tweens::To([&] { return setterValue; }, [&](float v) { setterValue = v; }, 1.0f, 1).SetEase(ease);
        Tweens::SetDefaultEase(ease);
        Tweens::To(byDefault, &Meter::level, 1.0f, 1);
        Tweens::SetDefaultEase(Ease::OutQuad);
        Step(10);
        changed.SetEase(ease);
        Step(20);
        EXPECT_NEAR(linear->level, 0.5f, 1e-4f);
        EXPECT_EQ(fromStart->level, linear->level);
        EXPECT_EQ(byDefault->level, linear->level);
        EXPECT_EQ(setterValue, linear->level);
        EXPECT_EQ(later->level, linear->level);
        Step(31);
        EXPECT_EQ(fromStart->level, 1);
        EXPECT_EQ(later->level, 1);
        EXPECT_EQ(byDefault->level, 1);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

// A field tween names its field as a member of the owner's type, so that the address it writes
// through is inside the owner, whose storage never moves: a plain address does not compile.
template <class Field>
concept FieldTweenAccepts = requires(const Ref<Meter>& owner, Field field) {
    Tweens::To(owner, field, 1.0f, 1.0f);
};
static_assert(FieldTweenAccepts<float Meter::*>);
static_assert(!FieldTweenAccepts<float*>);
struct Unrelated {
    float level;
};
static_assert(!FieldTweenAccepts<float Unrelated::*>);

}  // namespace
}  // namespace Ostrel
