// Timing tables of the fade, scale-fade, sliding and pop-up bases against 1/60 s frames.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Animator.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/AudioMixer.h"
#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/sound/SoundMgr.h"
#include "tests/ui/windows/WindowsFixture.h"
#include "ostrel/ui/core/UITools.h"
#include "ostrel/ui/windows/PopUpMessageWindow.h"
#include "ostrel/ui/windows/TranslateSceneWindow.h"

namespace WindowsTest {
namespace {

using Game::UI::UIWindowContextData;
// Expected frame for something that has already happened when the animation call returns, before a
// frame is stepped.
constexpr int AtOnce = 0;

// Adds no members; it gives these tests their own suite name on top of the shared window fixture.
class AnimatedWindowTest : public WindowsFixture {};

// With an expected 24, the frames 23, 24 and 25 pass. An expected AtOnce also lets frame 1 pass,
// so tests that need the very same frame add an exact EXPECT_EQ. The check is non-fatal, so the
// remaining rows of a table still run.
void ExpectAbout(int frame, int expected, const std::string& what) {
    // Where a tween and a wait have the same length their order is not fixed: one frame either way.
    EXPECT_NEAR(frame, expected, 1) << what;
}

// Times the completion callback and the returned task separately, because a window may end them at
// different moments. Each row builds a fresh window, so no alpha or tween carries over from the
// row before.
TEST_F(AnimatedWindowTest, FadeInOutTable) {
    struct Case {
        const char* path;
        bool withGroup;
        bool fadeOut;
        float fadeTime;
        bool enter;
        int completionFrame;
        int taskFrame;
        // Compared when withGroup is set; the rows without a canvas group hold -1 as a filler.
        float alphaAfter;
    };
    // At 1/60 s a frame, 400 ms is 24 frames and 250 ms is 15. An exit takes time when fadeOut and
    // a canvas group are both present; with either one lacking it ends at once, and "exit,
    // default" keeps the 0.5 set beforehand.
    const Case cases[] = {
        {"enter, group", true, false, 0.4f, true, Frames(400), Frames(400), 1},
        {"enter, no group", false, false, 0.4f, true, AtOnce, AtOnce, -1},
        {"enter, 0.25 s", true, false, 0.25f, true, Frames(250), Frames(250), 1},
        {"exit, fadeOut and group", true, true, 0.4f, false, Frames(400), Frames(400), 0},
        {"exit, default", true, false, 0.4f, false, AtOnce, AtOnce, 0.5f},
        {"exit, fadeOut without group", false, true, 0.4f, false, AtOnce, AtOnce, -1},
    };
    for (const Case& c : cases) {
        const auto window = MakeWindow<FadeWindow>();
        window->fadeOut = c.fadeOut;
        window->fadeTime = c.fadeTime;
        if (c.withGroup) {
            window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
            // Neither end of a fade, so a final 0.5 shows that the animation left the group alone,
            // while 0 or 1 shows that it ran to its end.
            window->cg->alpha = 0.5f;
        }
        const Timing t = Measure([&](std::function<void()> done) {
            return c.enter ? window->EnterAnimation(nullptr, std::move(done))
                           : window->ExitAnimation(nullptr, std::move(done));
        });
        EXPECT_EQ(t.completions, 1) << c.path;
        ExpectAbout(t.completionFrame, c.completionFrame, c.path);
        ExpectAbout(t.taskFrame, c.taskFrame, c.path);
        // ExpectAbout would accept frame 1 here; an exit or enter with nothing to animate has to
        // return a task that is already finished.
        if (c.completionFrame == AtOnce) {
            EXPECT_EQ(t.taskFrame, AtOnce) << c.path;
        }
        // cg is left unset in the other rows, so reading its alpha there would go through a null
        // reference.
        if (c.withGroup) {
            EXPECT_FLOAT_EQ(window->cg->alpha, c.alphaAfter) << c.path;
        }
    }
}

// Passes null for both actions in both directions: calling an empty std::function throws, so the
// animations have to test for it before the call. The alpha is also followed through the middle of
// the fade, which the table above does not look at.
TEST_F(AnimatedWindowTest, FadeInStartsFromZeroAndNullActionsAreSkipped) {
    const auto window = MakeWindow<FadeWindow>();
    window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
    window->fadeOut = true;
    auto enter = window->EnterAnimation(nullptr, nullptr);
    // Checked before any frame is stepped: the enter sets the alpha to 0 inside the call, so the
    // window does not flash fully visible for a frame.
    EXPECT_FLOAT_EQ(window->cg->alpha, 0);
    Step(Frames(200));
    // Wide bounds on purpose: they show that the fade is under way at 200 ms without tying the
    // test to the shape of its curve.
    EXPECT_GT(window->cg->alpha, 0.1f);
    EXPECT_LT(window->cg->alpha, 0.95f);
    RunUntilDone(enter, 60);
    auto exit = window->ExitAnimation(nullptr, nullptr);
    RunUntilDone(exit, 60);
    // The task may end a frame before the tween writes its last value, so two spare frames pass
    // before the exact comparison with 0.
    Step(2);
    EXPECT_FLOAT_EQ(window->cg->alpha, 0);
}

// Starts an animation, destroys one object it works on after 5 frames, and expects the completion
// soon afterwards, exactly once. Without that, a caller waiting for the completion, such as a
// window lock, would be stuck. The later second check catches a timer that outlives the loss and
// reports again at the regular end.
TEST_F(AnimatedWindowTest, EveryAnimationCompletesOnceWhateverIsDestroyedUnderIt) {
    using Window = Ostrel::Ref<Game::UI::BaseWindow>;
    const auto child = [](const Window& window, const char* name) {
        const auto object = Ostrel::SceneObject::CreateUI(name);
        object->GetTransform()->SetParent(window->GetTransform(), false);
        return object;
    };
    const auto fade = [this](bool fadeOut) -> Window {
        const auto window = MakeWindow<FadeWindow>();
        window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
        window->fadeOut = fadeOut;
        return window;
    };
    // fadeOut follows the background flag, so the slide without a background has just its move to
    // lose, and the one with a background also has a fade running on exit.
    const auto slide = [this, child](bool background) -> Window {
        const auto window = MakeWindow<SlideWindow>();
        window->content = child(window, "Content")->GetTransform();
        if (background) window->fadeBG = child(window, "Background")->AddComponent<Ostrel::Image>();
        window->fadeOut = background;
        return window;
    };
    // Content, canvas group and isFadeScaleOut are all needed for the exit to animate. With one of
    // them left out the exit would complete at once, and the check for zero completions after 5
    // frames would fail.
    const auto pop = [this, child]() -> Window {
        const auto window = MakeWindow<PopWindow>();
        window->content = child(window, "Content")->GetTransform();
        window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
        window->isFadeScaleOut = true;
        return window;
    };
    // Needs no canvas group from the test: the scale-fade adds one to the window itself on first
    // use.
    const auto grow = [this]() -> Window { return MakeWindow<GrowWindow>(); };
    enum class Destroyed { Window, CanvasGroup, Content, Background };
    // Finds the object to destroy on the living window, so the table can name it by kind.
    // CanvasGroup and Background yield the component alone and leave its scene object in place;
    // Content and Window yield a whole scene object. A row must pick a part its maker has built,
    // since the result of the name search is used without a null check.
    const auto part = [](const Window& window, Destroyed destroyed) -> Ostrel::Ref<Ostrel::Object> {
        const auto named = [&](const char* name) {
            return Game::UI::Core::UITools::FindDeepChild(window->GetSceneObject(), name)->GetSceneObject();
        };
        switch (destroyed) {
            case Destroyed::CanvasGroup: return window->GetSceneObject()->GetComponent<Ostrel::CanvasGroup>();
            case Destroyed::Content: return named("Content");
            case Destroyed::Background: return named("Background")->GetComponent<Ostrel::Image>();
            case Destroyed::Window: break;
        }
        return window->GetSceneObject();
    };
    struct Case {
        const char* name;
        std::function<Window()> make;
        bool enter;
        Destroyed destroyed;
    };
    const Case cases[] = {
        {"fade in, its canvas group destroyed", [&] { return fade(false); }, true, Destroyed::CanvasGroup},
        {"fade in, the window destroyed", [&] { return fade(false); }, true, Destroyed::Window},
        {"fade out, its canvas group destroyed", [&] { return fade(true); }, false, Destroyed::CanvasGroup},
        {"scale-fade out, the window destroyed", grow, false, Destroyed::Window},
        {"slide in, its content destroyed", [&] { return slide(false); }, true, Destroyed::Content},
        {"slide in with a background, its content destroyed", [&] { return slide(true); }, true, Destroyed::Content},
        {"slide out with a background fade, the background destroyed", [&] { return slide(true); }, false,
         Destroyed::Background},
        {"slide out, the window destroyed", [&] { return slide(false); }, false, Destroyed::Window},
        {"pop-in, its content destroyed", pop, true, Destroyed::Content},
        {"pop-in, the window destroyed", pop, true, Destroyed::Window},
        {"pop-up grow and fade, its canvas group destroyed", pop, false, Destroyed::CanvasGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window window = c.make();
        // BaseWindow does not give access to the animation calls, so the interface is reached by a
        // cast across the object. The pointer is not checked: each maker in the table has to build
        // a window type that implements it.
        auto* animation = dynamic_cast<Game::UI::IWindowAnimation*>(window.Get());
        int completions = 0;
        // Captures the local counter by reference, so the animation has to be finished with this
        // callback before the iteration ends; the long step below gives it the time.
        const auto count = [&] { ++completions; };
        auto task = c.enter ? animation->EnterAnimation(nullptr, count) : animation->ExitAnimation(nullptr, count);
        // Five frames lie inside even the shortest animation here, the pop-up's 200 ms exit of 12
        // frames. The assertion makes sure that the destruction really hits a running animation.
        Step(5);
        ASSERT_EQ(completions, 0);
        Ostrel::DestroyImmediate(part(window, c.destroyed));
        // After 5 + 3 = 8 frames the shortest animation would still have 4 to go, so a completion
        // seen here comes from the loss of the object and not from the regular end.
        Step(3);
        EXPECT_EQ(completions, 1);
        // 3100 ms exceeds the longest animation timed in these tests, a pop-up's delayed element
        // with 2500 + 600 ms. A wait left behind by the destroyed part would have fired a second
        // completion by then.
        Step(Frames(3100));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(task.IsCompleted());
    }
}

// Repeats the loss of an object through the window manager, where the completion also releases the
// window's lock. An animation that dropped its completion would leave a pop-up that ignores the
// back key and cannot be closed by it.
TEST_F(AnimatedWindowTest, APopUpLosingItsContentOrItselfMidPopInStillCompletesItsShow) {
    MakeManager();
    // A field's "ref" points to the component with the same "id". content is therefore the child's
    // RectTransform, and the child can be destroyed while the window itself lives on.
    AddTemplates({{"PopWindow", R"({ "name": "PopWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" },
        { "type": "WindowsTest.PopWindow", "fields": { "content": { "ref": 1 } } } ],
      "children": [ { "name": "Content", "ui": true, "components": [ { "type": "Ostrel.RectTransform", "id": 1 } ] } ] })"}});
    int completions = 0;
    auto show = manager->ShowWindow<PopWindow>([&] { ++completions; });
    // The task hands out the window while it is still popping in; the completion callback comes
    // later, when the pop-in ends.
    const auto window = RunUntilDone(show, 5);
    ASSERT_TRUE(window);
    // Five of the pop-in's 24 frames, so the content disappears in the middle of the tween.
    Step(5);
    Ostrel::DestroyImmediate(window->content->GetSceneObject());
    Step(3);
    EXPECT_EQ(completions, 1);
    // The lock has to go together with the completion, or the Escape below would have no effect.
    EXPECT_FALSE(window->IsLock());
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);  // no longer locked for good
    Step(2);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(manager->IsWindowShown<PopWindow>());

    // The whole pop-up destroyed mid-scale: the caller's completion still runs.
    auto again = manager->ShowWindow<PopWindow>([&] { ++completions; });
    // The manager brings back the same window object, whose content is already gone, so this show
    // also covers a pop-up that starts without it.
    ASSERT_TRUE(RunUntilDone(again, 5));
    Step(5);
    Ostrel::DestroyImmediate(window->GetSceneObject());
    Step(3);
    // The counter runs on from the first show: 2 means one completion for each of the two shows.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(manager->IsWindowShown<PopWindow>());
}

// A hide may leave tweens or a pending completion behind when the next show begins. If these still
// acted, they would fade, move or deactivate the window that has just been shown again. The test
// starts the show at the two delicate moments, lets everything run out, and then expects a
// visible, unlocked and registered window.
TEST_F(AnimatedWindowTest, AShowRightAfterAHideEndsVisibleAndRegistered) {
    MakeManager();
    // fadeOut and isFadeScaleOut are switched on so that the hides really animate; with the
    // defaults they would end at once and leave nothing that could disturb the next show.
    // GrowWindow needs no such field.
    AddTemplates({
        {"FadeWindow", R"({ "name": "FadeWindow", "ui": true, "components": [
            { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "Ostrel.CanvasGroup", "id": 1 },
            { "type": "WindowsTest.FadeWindow", "fields": { "cg": { "ref": 1 }, "fadeOut": true } } ] })"},
        {"GrowWindow", R"({ "name": "GrowWindow", "ui": true, "components": [
            { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "WindowsTest.GrowWindow" } ] })"},
        {"SlideWindow", R"({ "name": "SlideWindow", "ui": true, "components": [
            { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" },
            { "type": "WindowsTest.SlideWindow",
              "fields": { "content": { "ref": 2 }, "fadeBG": { "ref": 3 }, "fadeOut": true } } ],
          "children": [ { "name": "Content", "ui": true, "components": [ { "type": "Ostrel.RectTransform", "id": 2 } ] },
                        { "name": "Background", "ui": true, "components": [ { "type": "Ostrel.Image", "id": 3 } ] } ] })"},
        {"PopWindow", R"({ "name": "PopWindow", "ui": true, "components": [
            { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "Ostrel.CanvasGroup", "id": 4 },
            { "type": "WindowsTest.PopWindow",
              "fields": { "content": { "ref": 5 }, "cg": { "ref": 4 }, "isFadeScaleOut": true } } ],
          "children": [ { "name": "Content", "ui": true, "components": [ { "type": "Ostrel.RectTransform", "id": 5 } ] } ] })"},
    });
    // Works for the windows that carry a canvas group on their own object. The slide has none, so
    // its check reads the background's colour instead.
    const auto alphaOf = [](const Ostrel::Ref<Game::UI::BaseWindow>& w) {
        return w->GetSceneObject()->GetComponent<Ostrel::CanvasGroup>()->alpha;
    };
    const auto fadeVisible = [&](const Ostrel::Ref<Game::UI::BaseWindow>& w) { EXPECT_FLOAT_EQ(alphaOf(w), 1); };
    // The hide ends at alpha 0 and scale 1.2, so both values have to be back at 1, not just the
    // alpha.
    const auto growVisible = [&](const Ostrel::Ref<Game::UI::BaseWindow>& w) {
        EXPECT_FLOAT_EQ(alphaOf(w), 1);
        EXPECT_FLOAT_EQ(w->GetTransform()->LocalScale().x, 1);
    };
    // The template gives the content no position, so its rest is the origin; an offset of 1000
    // here would mean that the hide's slide had the last word.
    const auto slideVisible = [](const Ostrel::Ref<Game::UI::BaseWindow>& w) {
        const auto slide = Ostrel::RefCast<SlideWindow>(w);
        EXPECT_FLOAT_EQ(slide->fadeBG->Color().a, 1);
        EXPECT_EQ(slide->content->LocalPosition(), (Ostrel::Vector3{0, 0, 0}));
    };
    const auto popVisible = [&](const Ostrel::Ref<Game::UI::BaseWindow>& w) {
        EXPECT_FLOAT_EQ(alphaOf(w), 1);
        EXPECT_FLOAT_EQ(Ostrel::RefCast<PopWindow>(w)->content->LocalScale().x, 1);
    };
    struct Case {
        const char* name;
        // Held by reference and passed on by address, which lets one loop drive all four window
        // types through the manager's untyped calls.
        const Ostrel::TypeInfo& type;
        // Two frame lengths, because the end of a tween and the end of a wait of equal length can
        // fall in a different order when the frames are cut differently.
        double frameTime;
        bool inTheGap;  // else at the hide's event, when its task has ended
        std::function<void(const Ostrel::Ref<Game::UI::BaseWindow>&)> expectVisible;
    };
    // The gap exists for the slide with a background: its exit task ends after 0.4 s, but its
    // completion comes at 0.6 s with the end of the background fade. The other windows end both
    // together, so they are tested at the hide's event.
    const Case cases[] = {
        {"slide, in its background's last 0.2 s", Ostrel::TypeOf<SlideWindow>(), 1.0 / 60, true, slideVisible},
        {"slide, at the hide's end", Ostrel::TypeOf<SlideWindow>(), 1.0 / 60, false, slideVisible},
        {"fade at 60 fps", Ostrel::TypeOf<FadeWindow>(), 1.0 / 60, false, fadeVisible},
        {"fade at 120 fps", Ostrel::TypeOf<FadeWindow>(), 1.0 / 120, false, fadeVisible},
        {"scale-fade at 60 fps", Ostrel::TypeOf<GrowWindow>(), 1.0 / 60, false, growVisible},
        {"scale-fade at 120 fps", Ostrel::TypeOf<GrowWindow>(), 1.0 / 120, false, growVisible},
        {"pop-up at 60 fps", Ostrel::TypeOf<PopWindow>(), 1.0 / 60, false, popVisible},
        {"pop-up at 120 fps", Ostrel::TypeOf<PopWindow>(), 1.0 / 120, false, popVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the show, so that the enter, the hide and the second show all run at this
        // row's frame length.
        player->SetFixedDeltaTime(c.frameTime);
        auto first = manager->ShowWindow(&c.type);
        const auto window = RunUntilDone(first, 120);
        ASSERT_TRUE(window);
        // 120 frames are 2 s at 60 fps and 1 s at 120 fps, beyond the slide's 0.5 s and the
        // pop-up's 0.4 s enter. The hide then starts from a window at rest and unlocked.
        Step(120);
        ASSERT_FALSE(window->IsLock());

        // Empty until the second show starts, which may happen inside the event handler; the
        // assertion further down catches a row in which it did not start at all.
        std::optional<Ostrel::Task<Ostrel::Ref<Game::UI::BaseWindow>>> again;
        // Shows the window from inside the hide's own event, the earliest moment at which a caller
        // can react to it. The test of again keeps a repeated event from starting another show.
        const auto token = manager->onWindowHideImmediate.Subscribe([&](const Ostrel::Ref<Game::UI::BaseWindow>&) {
            if (!c.inTheGap && !again) again = manager->ShowWindow(&c.type);
        });
        manager->HideWindow(&c.type);
        if (c.inTheGap) {
            // Steps until the manager drops the window from its register, with 200 frames as an
            // upper limit so that a hide that does not end fails the test instead of hanging it.
            for (int frame = 0; frame < 200 && manager->IsWindowShown(&c.type); ++frame) Step();
            ASSERT_TRUE(window->GetSceneObject()->ActiveSelf());  // its completion is still to come
            again = manager->ShowWindow(&c.type);
        }
        // 240 frames are at least 2 s, enough for the new enter and for whatever the old hide
        // still had pending. A late deactivation would have happened before the checks below.
        Step(240);
        // The handler refers to again and c, which end with this iteration, so it must not stay
        // subscribed for the next row.
        manager->onWindowHideImmediate.Unsubscribe(token);
        ASSERT_TRUE(again && again->IsCompleted());
        // The second show has to reuse the hidden window and not build a second instance beside
        // it.
        EXPECT_EQ(again->Result(), window);
        EXPECT_TRUE(window->GetSceneObject()->ActiveSelf());
        EXPECT_TRUE(window->IsShowing());
        EXPECT_FALSE(window->IsLock());
        EXPECT_TRUE(manager->IsWindowShown(&c.type));
        c.expectVisible(window);

        manager->HideWindow(&c.type);  // and it hides as before
        Step(240);
        EXPECT_FALSE(window->GetSceneObject()->ActiveSelf());
        EXPECT_FALSE(manager->IsWindowShown(&c.type));
    }
}

// Runs each bad duration through each animation that reads one. A value that cannot be waited for
// must not hang or skip the animation: it ends at once in its proper final state, completes once
// and logs a single line naming the class, the field and the value.
TEST_F(AnimatedWindowTest, UnusableDurationsJumpToTheEndWithALine) {
    struct Value {
        float seconds;
        const char* text;
    };
    // text is the value as the log line prints it. 1e30 is finite and positive, so it is there for
    // the upper limit of 60 s; NaN is there because it fails every ordinary comparison and slips
    // through a check written the wrong way round.
    const Value values[] = {{-1, "-1"}, {0, "0"}, {NAN, "nan"}, {INFINITY, "inf"}, {1e30f, "1e+30"}};
    struct Kind {
        const char* name;
        const char* animation;
        const char* field;
        std::function<Ostrel::Task<>(float, std::function<void()>)> start;
    };
    // Kept outside the table because an exit row continues with the window its enter row has made,
    // and the checks after the inner loop read all three. The order of the rows therefore matters:
    // enter before exit for the same type.
    Ostrel::Ref<FadeWindow> fade;
    Ostrel::Ref<GrowWindow> grow;
    Ostrel::Ref<SlideWindow> slide;
    // Away from the origin, so that a slide that jumps to zero cannot pass for one that ends at
    // its resting place.
    const Ostrel::Vector3 rest{10, 20, 0};
    const Kind kinds[] = {
        {"FadeWindow", "enter", "fadeTime",
         [&](float t, std::function<void()> done) {
             fade = MakeWindow<FadeWindow>();
             fade->cg = fade->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
             fade->cg->alpha = 0.5f;
             fade->fadeTime = t;
             return fade->EnterAnimation(nullptr, std::move(done));
         }},
        {"FadeWindow", "exit", "fadeTime",
         [&](float, std::function<void()> done) {
             EXPECT_FLOAT_EQ(fade->cg->alpha, 1);  // where the enter ends
             // fadeTime still holds the bad value from the enter row, which is why this row
             // ignores its float argument.
             fade->fadeOut = true;
             return fade->ExitAnimation(nullptr, std::move(done));
         }},
        {"GrowWindow", "exit", "scaleTime",
         [&](float t, std::function<void()> done) {
             // GrowWindow has no enter row: its enter sets scale and alpha directly and uses no
             // duration.
             grow = MakeWindow<GrowWindow>();
             grow->scaleTime = t;
             return grow->ExitAnimation(nullptr, std::move(done));
         }},
        {"SlideWindow", "enter", "moveTime",
         [&](float t, std::function<void()> done) {
             slide = MakeWindow<SlideWindow>();
             slide->GetTransform()->SetLocalPosition(rest);
             slide->fadeBG = slide->GetSceneObject()->AddComponent<Ostrel::Image>();
             // Switches on the background's fade as well, so that the exit has two things to bring
             // to their end, the move and the colour.
             slide->fadeOut = true;
             slide->moveTime = t;
             return slide->EnterAnimation(nullptr, std::move(done));
         }},
        {"SlideWindow", "exit", "moveTime",
         [&](float, std::function<void()> done) {
             EXPECT_EQ(slide->GetTransform()->LocalPosition(), rest);  // where the enter ends
             EXPECT_FLOAT_EQ(slide->fadeBG->Color().a, 1);
             return slide->ExitAnimation(nullptr, std::move(done));
         }},
    };
    for (const Value& v : values) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " " + kind.animation + ", " + v.text);
            // Empties the log so that the comparison below sees the lines of this one animation.
            log->Clear();
            const Timing t =
                Measure([&](std::function<void()> done) { return kind.start(v.seconds, std::move(done)); }, 10, 2);
            EXPECT_EQ(t.completions, 1);
            // Exact comparisons, without the usual frame of tolerance: jumping to the end must not
            // wait for a frame.
            EXPECT_EQ(t.completionFrame, AtOnce);
            EXPECT_EQ(t.taskFrame, AtOnce);
            // Compares the whole list, so a second line, for instance one for the background
            // besides the move, would fail. For FadeWindow and -1 the line starts with
            // "FadeWindow: fadeTime must be" and has "(fadeTime -1)" in its middle.
            EXPECT_EQ(log->Errors(),
                      (std::vector<std::string>{std::string(kind.name) + ": " + kind.field +
                                                " must be a finite number of seconds above zero and "
                                                "at most 60 (" +
                                                kind.field + " " + v.text + "); the animation jumps to its end"}));
        }
        // Each at its end.
        EXPECT_FLOAT_EQ(fade->cg->alpha, 0);
        // The test did not add this group; even an exit that skips its tween has to create it in
        // order to hide the window.
        EXPECT_FLOAT_EQ(grow->GetSceneObject()->GetComponent<Ostrel::CanvasGroup>()->alpha, 0);
        EXPECT_FLOAT_EQ(grow->GetTransform()->LocalScale().x, 1.2f);
        // The default direction is left, so the window ends at x = 10 - 1000 = -990, with y still
        // 20.
        EXPECT_EQ(slide->GetTransform()->LocalPosition(), (rest + Ostrel::Vector3{-1000, 0, 0}));
        EXPECT_FLOAT_EQ(slide->fadeBG->Color().a, 0);
    }
}

// Follows one window through exit and enter, to show that the canvas group created by the exit is
// found again by the enter and not added twice.
TEST_F(AnimatedWindowTest, ScaleFadeOutTableAndItsOneCanvasGroup) {
    const auto window = MakeWindow<GrowWindow>();
    // An odd starting scale: the exit has to end at the absolute value 1.2, not at 1.2 times
    // whatever scale it found.
    window->GetTransform()->SetLocalScale({3, 3, 3});
    const Timing exit = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
    EXPECT_EQ(exit.completions, 1);
    ExpectAbout(exit.completionFrame, Frames(400), "exit completion");
    ExpectAbout(exit.taskFrame, Frames(400), "exit task");
    const auto group = window->GetSceneObject()->GetComponent<Ostrel::CanvasGroup>();
    ASSERT_TRUE(group);  // added by the first use
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().x, 1.2f);

    // Shown again: scale and alpha are back at 1 at once, without a tween.
    bool done = false;
    auto enter = window->EnterAnimation(nullptr, [&] { done = true; });
    EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().y, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // The values are set inside the call, but the completion waits for the next frame, so a caller
    // must not count on it having run when EnterAnimation returns.
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(enter.IsCompleted());
    // A second group would mean that the enter had not found the first one.
    EXPECT_EQ(window->GetSceneObject()->GetComponents<Ostrel::CanvasGroup>().size(), 1u);
}

// One slide with its enter and its exit. Each direction has a completion and a task frame of its
// own, because the background's fade can outlast the move.
struct SlideCase {
    const char* path;
    // A plain int, so that a row can carry a number with no direction behind it, such as 7, which
    // the window treats as up.
    int direction;
    bool withImage;
    bool fadeOut;
    float moveTime;
    // Distance from rest to the outside place, used both as the start of the enter and as the end
    // of the exit.
    Ostrel::Vector3 offset;
    int enterCompletion, enterTask, exitCompletion, exitTask;
};

TEST_F(AnimatedWindowTest, MoveInOutTable) {
    // On enter an image adds 0.1 s to the move: 0.4 + 0.1 = 0.5 s, or 21 + 6 = 27 frames for 0.35
    // s. On exit the image costs time when fadeOut is set; the completion then waits until 0.6 s,
    // while the task still ends with the move at 0.4 s.
    const SlideCase cases[] = {
        {"left, no image", 0, false, false, 0.4f, {-1000, 0, 0}, Frames(400), Frames(400), Frames(400), Frames(400)},
        {"down", 3, false, false, 0.4f, {0, -1000, 0}, Frames(400), Frames(400), Frames(400), Frames(400)},
        {"outside the four is up",
         7,
         false,
         false,
         0.4f,
         {0, 1000, 0},
         Frames(400),
         Frames(400),
         Frames(400),
         Frames(400)},
        {"image", 1, true, false, 0.4f, {1000, 0, 0}, Frames(500), Frames(500), Frames(400), Frames(400)},
        {"image and fadeOut", 1, true, true, 0.4f, {1000, 0, 0}, Frames(500), Frames(500), Frames(600), Frames(400)},
        {"0.35 s", 0, false, false, 0.35f, {-1000, 0, 0}, 21, 21, 21, 21},
        {"0.35 s, image", 0, true, false, 0.35f, {-1000, 0, 0}, 27, 27, 21, 21},
    };
    const Ostrel::Vector3 rest{10, 20, 0};
    for (const SlideCase& c : cases) {
        const auto window = MakeWindow<SlideWindow>();
        const auto content = Ostrel::SceneObject::CreateUI("Content");
        content->GetTransform()->SetParent(window->GetTransform(), false);
        // Has to be set before the first animation, since the slide takes its resting position
        // then and keeps it.
        content->GetTransform()->SetLocalPosition(rest);
        window->content = content->GetTransform();
        window->moveFromDir = static_cast<MoveInOutWindow::MoveDirection>(c.direction);
        window->moveTime = c.moveTime;
        window->fadeOut = c.fadeOut;
        if (c.withImage) window->fadeBG = window->GetSceneObject()->AddComponent<Ostrel::Image>();

        bool placed = false;
        const Timing enter = Measure([&](auto done) {
            auto task = window->EnterAnimation(nullptr, std::move(done));
            // Read inside the starter, before Measure steps a frame: the content must already be
            // outside when EnterAnimation returns, or it would be seen at rest for a frame before
            // sliding in.
            placed = content->GetTransform()->LocalPosition() == rest + c.offset;
            if (c.withImage) {
                EXPECT_FLOAT_EQ(window->fadeBG->Color().a, 0) << c.path;
            }
            return task;
        });
        EXPECT_TRUE(placed) << c.path;
        EXPECT_EQ(enter.completions, 1) << c.path;
        ExpectAbout(enter.completionFrame, c.enterCompletion, c.path);
        ExpectAbout(enter.taskFrame, c.enterTask, c.path);
        // An exact comparison: the slide has to finish on the resting position itself, because a
        // small remainder would show as a shifted window.
        EXPECT_EQ(content->GetTransform()->LocalPosition(), rest) << c.path;
        if (c.withImage) {
            EXPECT_FLOAT_EQ(window->fadeBG->Color().a, 1) << c.path;
        }

        // Uses the same window, so the exit starts from the resting position that the enter
        // recorded.
        const Timing exit = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
        EXPECT_EQ(exit.completions, 1) << c.path;
        ExpectAbout(exit.completionFrame, c.exitCompletion, c.path);
        ExpectAbout(exit.taskFrame, c.exitTask, c.path);
        EXPECT_EQ(content->GetTransform()->LocalPosition(), rest + c.offset) << c.path;
        if (c.withImage) {
            // Without fadeOut the background keeps its full alpha although the content has left;
            // the window's deactivation is then what removes it.
            EXPECT_FLOAT_EQ(window->fadeBG->Color().a, c.fadeOut ? 0 : 1) << c.path;
        }
    }
}

// Covers the moment at which the resting position is recorded. Were it read again at each call, an
// enter after an exit would take the outside place for its goal and the window would wander off by
// 1000 with each round.
TEST_F(AnimatedWindowTest, MoveInOutKeepsItsFirstRestingPositionAndAnExitFirstTakesIt) {
    const auto window = MakeWindow<SlideWindow>();
    const Ostrel::Vector3 rest{5, 5, 0};
    window->GetTransform()->SetLocalPosition(rest);
    // Hidden with animation before any enter: the resting position is taken first.
    Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
    // content was left unset; the first animation fills in the window's own transform, so the
    // whole window slides.
    EXPECT_EQ(window->content, window->GetTransform());
    EXPECT_EQ(window->GetTransform()->LocalPosition(), (rest + Ostrel::Vector3{-1000, 0, 0}));
    Measure([&](auto done) { return window->EnterAnimation(nullptr, std::move(done)); });
    EXPECT_EQ(window->GetTransform()->LocalPosition(), rest);

    // A move by other code is not picked up: the next enter slides back to the first rest.
    window->GetTransform()->SetLocalPosition({300, 0, 0});
    auto enter = window->EnterAnimation(nullptr, nullptr);
    // The slide starts at 5 - 1000 = -995 and not at 300 - 1000 = -700, so the position set in
    // between has been ignored.
    EXPECT_EQ(window->GetTransform()->LocalPosition(), (rest + Ostrel::Vector3{-1000, 0, 0}));
    RunUntilDone(enter, 60);

    // With animateOut off the exit ends at once and does not move the window at all, so it stays
    // at rest instead of jumping outside.
    window->animateOut = false;
    const Timing still = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
    EXPECT_EQ(still.completionFrame, AtOnce);
    EXPECT_EQ(still.taskFrame, AtOnce);
    EXPECT_EQ(window->GetTransform()->LocalPosition(), rest);
}

// The three blocks stand for the three ways in: a plain tween, a tween with a delayed element, and
// an animator on the window. They differ in whether the task ends before, after or together with
// the completion.
TEST_F(AnimatedWindowTest, PopupEnterTable) {
    {  // Tween path: the task ends at once, the completion when the 0.4 s pop-in ends.
        const auto window = MakeWindow<PopWindow>();
        float startScale = 0;
        const Timing t = Measure([&](auto done) {
            auto task = window->EnterAnimation(nullptr, std::move(done));
            // Taken before the first frame, while the scale still has its starting value.
            startScale = window->GetTransform()->LocalScale().x;
            return task;
        });
        EXPECT_FLOAT_EQ(startScale, 0.4f);
        EXPECT_EQ(t.taskFrame, AtOnce);
        ExpectAbout(t.completionFrame, Frames(400), "pop-in");
        EXPECT_EQ(t.completions, 1);
        EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().x, 1);
    }
    {  // With a delayed element, which stays at 0 for 2.5 s; scaleTime is read by nothing.
        const auto window = MakeWindow<PopWindow>();
        // A pop-in that did use this value would need 60 frames, and done would still be false
        // after the 25 stepped below.
        window->scaleTime = 1;
        const auto button = Ostrel::SceneObject::CreateUI("Button");
        button->GetTransform()->SetParent(window->GetTransform(), false);
        window->delayShowBtn = button->GetTransform();
        bool done = false;
        auto task = window->EnterAnimation(nullptr, [&] { done = true; });
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0);
        Step(Frames(400) + 1);
        EXPECT_TRUE(done);
        // 150 - 24 - 2 = 124 frames on top of the 25 already stepped make 149, one short of the
        // 2.5 s at which the element starts to grow.
        Step(Frames(2500) - Frames(400) - 2);
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0);
        EXPECT_FALSE(task.IsCompleted());
        // 36 + 2 frames bring the total to 187, just past 2500 + 600 ms or 186 frames. The task
        // covers the delayed element, although the completion came at the end of the pop-in.
        Step(Frames(600) + 2);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1);
    }
    {  // Animator path: scale 1, "EnterWindow" from its start, the completion after 1200 ms.
        const auto window = MakeWindow<PopWindow>();
        const auto animator = window->GetSceneObject()->AddComponent<Ostrel::Animator>();
        animator->states = {"EnterWindow"};
        // Disabled, and with a scale of 0.1 below, so that the checks show the enter itself
        // switching the animator on and resetting the scale.
        animator->SetEnabled(false);
        window->GetTransform()->SetLocalScale({0.1f, 0.1f, 0.1f});
        const Timing t = Measure([&](auto done) { return window->EnterAnimation(nullptr, std::move(done)); });
        // The test did not set this field; the window has found the animator on its own object.
        EXPECT_EQ(window->an, animator);
        EXPECT_TRUE(animator->Enabled());
        EXPECT_EQ(animator->CurrentState(), "EnterWindow");
        EXPECT_EQ(animator->CurrentLayer(), 0);
        ExpectAbout(t.completionFrame, Frames(1200), "animator");
        // Compared exactly, since here the completion and the task end with the same wait of 72
        // frames.
        EXPECT_EQ(t.taskFrame, t.completionFrame);
        EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().x, 1);
    }
}

// The exit animates when the flag, the content and the canvas group are all there, and ends at
// once otherwise. Sound and animator are handled in each row, whichever way the exit takes.
TEST_F(AnimatedWindowTest, PopupExitTable) {
    struct Case {
        const char* path;
        bool fadeScaleOut, withContent, withGroup;
        int completionFrame, taskFrame;
        bool errorLine;
    };
    // "no content" lacks the group as well and still expects no error line, so the content is
    // tested first and ends the exit quietly. The missing group is reported when there is content
    // to scale. The growth itself takes 200 ms, or 12 frames.
    const Case cases[] = {
        {"default", false, true, true, AtOnce, AtOnce, false},
        {"no content", true, false, false, AtOnce, AtOnce, false},
        {"no canvas group", true, true, false, AtOnce, AtOnce, true},
        {"grow and fade", true, true, true, Frames(200), Frames(200), false},
    };
    for (const Case& c : cases) {
        log->Clear();
        const auto window = MakeWindow<PopWindow>();
        // Present in each row, because the exit has to switch it off even when nothing is
        // animated; a running animator could overwrite the scale.
        const auto animator = window->GetSceneObject()->AddComponent<Ostrel::Animator>();
        window->isFadeScaleOut = c.fadeScaleOut;
        if (c.withContent) {
            const auto content = Ostrel::SceneObject::CreateUI("Content");
            content->GetTransform()->SetParent(window->GetTransform(), false);
            window->content = content->GetTransform();
        }
        if (c.withGroup) window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
        const Timing t = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
        EXPECT_TRUE(SoundMgr::InstanceNotAutoCreate()) << c.path;  // made to play "UI_Close"
        EXPECT_FALSE(animator->Enabled()) << c.path;
        EXPECT_EQ(t.completions, 1) << c.path;
        ExpectAbout(t.completionFrame, c.completionFrame, c.path);
        ExpectAbout(t.taskFrame, c.taskFrame, c.path);
        EXPECT_EQ(log->Count("canvasgroup null error"), c.errorLine ? 1u : 0u) << c.path;
        // Wrapping one side in a std::string compares the text; two plain char pointers would
        // compare addresses.
        if (c.path == std::string("grow and fade")) {
            EXPECT_FLOAT_EQ(window->content->LocalScale().x, 1.2f);
            EXPECT_FLOAT_EQ(window->cg->alpha, 0);
        }
    }
}

// The lock has to last for the whole pop-in and not just until the show's task ends, as the task
// is finished long before.
TEST_F(AnimatedWindowTest, PopupHidesOnTheBackKeyOnlyWhenUnlocked) {
    MakeManager();
    AddTemplates({{"PopWindow", R"({ "name": "PopWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "WindowsTest.PopWindow" } ] })"}});
    auto show = manager->ShowWindow<PopWindow>();
    const auto window = RunUntilDone(show, 5);  // the tween path's task ends at once
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsLock());
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    EXPECT_TRUE(window->IsShowing());  // locked while it pops in
    Step(Frames(400) + 1);
    ASSERT_FALSE(window->IsLock());
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    // The default exit has no animation, so two frames are enough for the key to be read and the
    // window to be deactivated.
    Step(2);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(window->GetSceneObject()->ActiveSelf());
}

// Collects behaviour that other code relies on, in blocks that share one manager. The last two
// blocks continue with the same cover window and the same list of finished actions, so they depend
// on their order.
TEST_F(AnimatedWindowTest, EasesMaskClickCloseSoundToastsAndTransitionCallsHoldAsBuilt) {
    MakeManager();
    AddTemplates({{"MaskedPopWindow", R"({ "name": "MaskedPopWindow", "ui": true, "components": [
                      { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" },
                      { "type": "WindowsTest.MaskedPopWindow" } ] })"},
                  {"PopUpMessageWindow", ToastTemplate(ToastItem("N0"), ToastItem("E0"))},
                  {"TranslateSceneWindow", CoverTemplate()}});
    const std::vector<Ostrel::Ease> eases{Ostrel::Ease::Linear, Ostrel::Ease::InQuad, Ostrel::Ease::OutBounce,
                                          Ostrel::Ease::OutQuad};
    {
        SCOPED_TRACE("the pop-in follows tweenEase, OutBounce unless set");
        // The empty optional leaves the window's own default in place, which is how the default
        // curve gets tested beside the two that are set.
        for (const std::optional<Ostrel::Ease> ease :
             {std::optional<Ostrel::Ease>{}, std::optional{eases[0]}, std::optional{eases[1]}}) {
            const auto window = MakeWindow<PopWindow>();
            if (ease) window->tweenEase = *ease;
            auto enter = window->EnterAnimation(nullptr, nullptr);
            Step(Frames(100));  // a quarter of the 0.4 s pop-in
            const float eased = Ostrel::Easing::Evaluate(ease.value_or(Ostrel::Ease::OutBounce), 0.25f);
            // The scale runs from 0.4 to 1, so its range is 0.6. At a quarter of the time, Linear
            // gives 0.4 + 0.6 * 0.25 = 0.55 and InQuad gives 0.4 + 0.6 * 0.0625 = 0.4375, far
            // enough apart for the tolerance to tell them.
            EXPECT_NEAR(window->GetTransform()->LocalScale().x, 0.4f + 0.6f * eased, 1e-3f);
        }
    }
    {
        SCOPED_TRACE("the slide follows moveEase, OutQuad unless set");
        for (const std::optional<Ostrel::Ease> ease : {std::optional<Ostrel::Ease>{}, std::optional{eases[0]},
                                                       std::optional{eases[1]}, std::optional{eases[2]}}) {
            const auto window = MakeWindow<SlideWindow>();
            if (ease) window->moveEase = *ease;
            const float rest = window->GetTransform()->LocalPosition().x;
            auto enter = window->EnterAnimation(nullptr, nullptr);
            Step(Frames(100));
            const float eased = Ostrel::Easing::Evaluate(ease.value_or(Ostrel::Ease::OutQuad), 0.25f);
            // The slide begins 1000 to the left of rest and covers the eased share of that. With
            // OutQuad a quarter of the time yields 1 - 0.75 * 0.75 = 0.4375, so 562.5 are still to
            // go; with Linear it is 750.
            EXPECT_NEAR(window->GetTransform()->LocalPosition().x, rest - 1000 * (1 - eased), 0.5f);
        }
    }
    {
        SCOPED_TRACE("a click on the mask of an unlocked pop-up hides it; a hide plays UI_Close");
        SoundMgr::Instance()->AddClip("UI_Click", Ostrel::AudioClip::Create("UI_Click", 1000, 1, {0}));
        SoundMgr::Instance()->AddClip("UI_Close", Ostrel::AudioClip::Create("UI_Close", 1000, 1, {0}));
        auto show = manager->ShowWindow<MaskedPopWindow>();
        const auto window = RunUntilDone(show, 5);
        ASSERT_TRUE(window);
        // Waits out the 24 frames of the pop-in, since the click is meant to meet an unlocked
        // window.
        Step(Frames(400) + 2);
        ASSERT_FALSE(window->IsLock());
        ASSERT_TRUE(window->HasColliderBg());
        // Taken after the show and right before the click, so that sounds played earlier do not
        // count.
        const std::size_t before = Ostrel::AudioMixer::Current().Journal().size();
        window->BgMaskImage()->GetComponent<Ostrel::Button>()->Click();
        Step();
        EXPECT_FALSE(window->IsShowing());
        EXPECT_FALSE(manager->IsWindowShown<MaskedPopWindow>());
        const auto& journal = Ostrel::AudioMixer::Current().Journal();
        // Exactly one new entry: the hide plays its sound, and the click on the mask adds none of
        // its own although a UI_Click clip is registered. Being fatal, the check also protects
        // back() from an empty journal.
        ASSERT_EQ(journal.size(), before + 1);
        EXPECT_EQ(journal.back().clip->Name(), "UI_Close");
    }
    {
        SCOPED_TRACE("HideAllMessage hides the error toasts too");
        auto normal = PopUpMessageWindow::ShowNormal("n");
        RunUntilDone(normal, 10);
        auto error = PopUpMessageWindow::ShowError("e");
        RunUntilDone(error, 10);
        const auto toasts = manager->GetWindow<PopUpMessageWindow>();
        const auto item = [](const Ostrel::Ref<Ostrel::Transform>& root) {
            return root->GetChild(0)->GetSceneObject();
        };
        // Both toasts have to be visible first, or finding them inactive after the hide would
        // prove nothing.
        ASSERT_TRUE(item(toasts->normalRoot)->ActiveSelf());
        ASSERT_TRUE(item(toasts->errorRoot)->ActiveSelf());
        PopUpMessageWindow::HideAllMessage();
        EXPECT_FALSE(item(toasts->normalRoot)->ActiveSelf());
        EXPECT_FALSE(item(toasts->errorRoot)->ActiveSelf());
    }
    std::vector<std::string> finished;
    // Builds an action that appends its label, so the list shows which actions ran and in what
    // order. It keeps a reference to finished, which is declared before it and outlives the
    // transitions below.
    const auto note = [&](const char* what) { return [&finished, what] { finished.push_back(what); }; };
    const auto cover = [&] { return manager->GetWindow<Game::UI::TranslateSceneWindow>(); };
    {
        SCOPED_TRACE("a transition call made during a closing waits for the next closing");
        auto first = manager->ShowTranslateWindow({0, 0}, false, note("first"));
        Step();
        auto during = manager->ShowTranslateWindow({0, 0}, false, note("during"));
        Step(45);
        // The second call's task is over, yet its action has not run: a finished task does not
        // mean that the action has been called.
        ASSERT_TRUE(during.IsCompleted());
        EXPECT_EQ(finished, (std::vector<std::string>{"first"}));
        manager->HideTranslateWindow({0, 0});
        Step(41);
        // A plain show without an action of its own closes the cover again, and that closing runs
        // the action left waiting.
        auto next = manager->ShowWindow<Game::UI::TranslateSceneWindow>();
        Step(41);
        EXPECT_EQ(finished, (std::vector<std::string>{"first", "during"}));
    }
    {
        SCOPED_TRACE("a transition call made during an opening waits until the cover has opened");
        manager->HideTranslateWindow({0, 0});
        Step(10);
        ASSERT_TRUE(cover()->IsOpening());
        auto reopen = manager->ShowTranslateWindow({0, 0}, false, note("after the opening"));
        // 10 + 29 = 39 frames after the opening began it is still going on, so the new call has
        // not cut it short.
        Step(29);
        EXPECT_TRUE(cover()->IsOpening());
        EXPECT_FALSE(cover()->IsClosing());
        // Long enough for the rest of the opening and for the closing that follows it, at whose
        // end the waiting action runs.
        Step(47);
        EXPECT_EQ(finished.back(), "after the opening");
        EXPECT_TRUE(cover()->IsShowing());
    }
}

}  // namespace
}  // namespace WindowsTest
