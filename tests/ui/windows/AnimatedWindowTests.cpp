// Timing tables of the fade, scale-fade, sliding and pop-up bases against 1/60 s frames.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Lifetime.h"
#include "sound/SoundMgr.h"
#include "tests/ui/windows/WindowsFixture.h"

namespace WindowsTest {
namespace {

using Game::UI::UIWindowContextData;
// Expected frame for an animation that ends without waiting for a tween or a timer.
constexpr int AtOnce = 0;

class AnimatedWindowTest : public WindowsFixture {};

void ExpectAbout(int frame, int expected, const std::string& what) {
    // Where a tween and a wait have the same length their order is not fixed: one frame either way.
    EXPECT_NEAR(frame, expected, 1) << what;
}

// Completion and task are timed separately, since an animation reports its end both through the
// callback and through the returned task. The fade runs only with a canvas group, and on exit only
// with fadeOut; otherwise both end at once.
TEST_F(AnimatedWindowTest, FadeInOutTable) {
    struct Case {
        const char* path;
        bool withGroup;
        bool fadeOut;
        float fadeTime;
        bool enter;
        int completionFrame;
        int taskFrame;
        // Value expected at the end; the -1 in rows without a group is never compared.
        float alphaAfter;
    };
    // At 60 frames a second 400 ms are 24 frames and 250 ms are 15, so the 0.25 s row shows that
    // fadeTime sets the length. The default exit must leave alpha at its starting 0.5.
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
            // Halfway between the two ends of the fade, so an untouched alpha can be told from a
            // finished fade in or out.
            window->cg->alpha = 0.5f;
        }
        const Timing t = Measure([&](std::function<void()> done) {
            return c.enter ? window->EnterAnimation(nullptr, std::move(done))
                           : window->ExitAnimation(nullptr, std::move(done));
        });
        EXPECT_EQ(t.completions, 1) << c.path;
        ExpectAbout(t.completionFrame, c.completionFrame, c.path);
        ExpectAbout(t.taskFrame, c.taskFrame, c.path);
        // ExpectAbout would also accept frame 1, so a task that must not wait at all gets an exact
        // check.
        if (c.completionFrame == AtOnce) {
            EXPECT_EQ(t.taskFrame, AtOnce) << c.path;
        }
        if (c.withGroup) {
            EXPECT_FLOAT_EQ(window->cg->alpha, c.alphaAfter) << c.path;
        }
    }
}

// Both animations get a null completion action and still have to run to their end.
TEST_F(AnimatedWindowTest, FadeInStartsFromZeroAndNullActionsAreSkipped) {
    const auto window = MakeWindow<FadeWindow>();
    window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
    window->fadeOut = true;
    auto enter = window->EnterAnimation(nullptr, nullptr);
    EXPECT_FLOAT_EQ(window->cg->alpha, 0);
    Step(Frames(200));
    // Wide bounds: the test asks only that the fade is under way after 12 of its 24 frames, not
    // which easing curve it follows.
    EXPECT_GT(window->cg->alpha, 0.1f);
    EXPECT_LT(window->cg->alpha, 0.95f);
    RunUntilDone(enter, 60);
    auto exit = window->ExitAnimation(nullptr, nullptr);
    RunUntilDone(exit, 60);
    // The wait behind the task can end a frame before the tween does, so the last alpha is read a
    // little later.
    Step(2);
    EXPECT_FLOAT_EQ(window->cg->alpha, 0);
}

TEST_F(AnimatedWindowTest, AWindowDestroyedMidFadeNeverRunsItsCompletion) {
    const auto window = MakeWindow<FadeWindow>();
    window->cg = window->GetSceneObject()->AddComponent<Ostrel::CanvasGroup>();
    int completions = 0;
    auto enter = window->EnterAnimation(nullptr, [&] { ++completions; });
    Step(5);
    // Five frames into a fade of 24, so the tween is still running when its canvas group goes away
    // with the window.
    Ostrel::DestroyImmediate(window->GetSceneObject());
    Step(Frames(400) + 5);
    EXPECT_TRUE(enter.IsCompleted());  // the wait still ends
    EXPECT_EQ(completions, 0);         // the fade ended quietly with its target
}

// The exit grows to 1.2 while fading to 0, and the enter only resets both values. One canvas group
// serves both directions.
TEST_F(AnimatedWindowTest, ScaleFadeOutTableAndItsOneCanvasGroup) {
    const auto window = MakeWindow<GrowWindow>();
    // A starting scale of 3 shows that the exit ends at a fixed 1.2 and not at a multiple of the
    // current scale.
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
    // Scale and alpha are restored inside the call, but the completion comes only with the next
    // frame, so a caller must not expect it to have run when EnterAnimation returns.
    auto enter = window->EnterAnimation(nullptr, [&] { done = true; });
    EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().y, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(enter.IsCompleted());
    // A second use must find the group added by the exit rather than add another.
    EXPECT_EQ(window->GetSceneObject()->GetComponents<Ostrel::CanvasGroup>().size(), 1u);
}

// The direction is a plain int so that a row can pass a value outside the enum. The offset is
// where the content starts on enter and ends on exit, relative to its resting position.
struct SlideCase {
    const char* path;
    int direction;
    bool withImage;
    bool fadeOut;
    float moveTime;
    Ostrel::Vector3 offset;
    int enterCompletion, enterTask, exitCompletion, exitTask;
};

TEST_F(AnimatedWindowTest, MoveInOutTable) {
    // An image adds 100 ms to the enter: 400 becomes 500, and 0.35 s becomes 0.45 s, which is 27
    // frames instead of 21. On exit an image changes the timing only together with fadeOut: the
    // completion then comes after 600 ms while the task still ends after 400, so the end of the
    // task does not mean that the completion has run.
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
    // A resting position other than zero tells an offset added to it from an absolute position.
    const Ostrel::Vector3 rest{10, 20, 0};
    for (const SlideCase& c : cases) {
        const auto window = MakeWindow<SlideWindow>();
        const auto content = Ostrel::SceneObject::CreateUI("Content");
        content->GetTransform()->SetParent(window->GetTransform(), false);
        content->GetTransform()->SetLocalPosition(rest);
        window->content = content->GetTransform();
        window->moveFromDir = static_cast<MoveInOutWindow::MoveDirection>(c.direction);
        window->moveTime = c.moveTime;
        window->fadeOut = c.fadeOut;
        if (c.withImage) window->fadeBG = window->GetSceneObject()->AddComponent<Ostrel::Image>();

        bool placed = false;
        const Timing enter = Measure([&](auto done) {
            auto task = window->EnterAnimation(nullptr, std::move(done));
            // Read before any frame has passed: the content must already be at its outside
            // position when the call returns, or it would show for a frame at rest.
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
        // Compared exactly, since a slide that ended slightly off would leave the content
        // displaced.
        EXPECT_EQ(content->GetTransform()->LocalPosition(), rest) << c.path;
        if (c.withImage) {
            EXPECT_FLOAT_EQ(window->fadeBG->Color().a, 1) << c.path;
        }

        const Timing exit = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
        EXPECT_EQ(exit.completions, 1) << c.path;
        ExpectAbout(exit.completionFrame, c.exitCompletion, c.path);
        ExpectAbout(exit.taskFrame, c.exitTask, c.path);
        EXPECT_EQ(content->GetTransform()->LocalPosition(), rest + c.offset) << c.path;
        if (c.withImage) {
            // Without fadeOut the exit moves the content and leaves the image fully opaque.
            EXPECT_FLOAT_EQ(window->fadeBG->Color().a, c.fadeOut ? 0 : 1) << c.path;
        }
    }
}

TEST_F(AnimatedWindowTest, MoveInOutKeepsItsFirstRestingPositionAndAnExitFirstTakesIt) {
    const auto window = MakeWindow<SlideWindow>();
    const Ostrel::Vector3 rest{5, 5, 0};
    window->GetTransform()->SetLocalPosition(rest);
    // Hidden with animation before any enter: the resting position is taken first.
    Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
    // No content was assigned, so the window's own transform is taken and the whole window slides.
    EXPECT_EQ(window->content, window->GetTransform());
    EXPECT_EQ(window->GetTransform()->LocalPosition(), (rest + Ostrel::Vector3{-1000, 0, 0}));
    Measure([&](auto done) { return window->EnterAnimation(nullptr, std::move(done)); });
    // Had the exit not stored the position before moving, the enter would have taken the place
    // outside as its rest and ended there.
    EXPECT_EQ(window->GetTransform()->LocalPosition(), rest);

    // A move by other code is not picked up: the next enter slides back to the first rest.
    window->GetTransform()->SetLocalPosition({300, 0, 0});
    auto enter = window->EnterAnimation(nullptr, nullptr);
    // The start is 5 - 1000 = -995; counted from the moved position it would be 300 - 1000 = -700.
    EXPECT_EQ(window->GetTransform()->LocalPosition(), (rest + Ostrel::Vector3{-1000, 0, 0}));
    RunUntilDone(enter, 60);

    // With animateOut off the exit leaves the window where it is and ends at once.
    window->animateOut = false;
    const Timing still = Measure([&](auto done) { return window->ExitAnimation(nullptr, std::move(done)); });
    EXPECT_EQ(still.completionFrame, AtOnce);
    EXPECT_EQ(still.taskFrame, AtOnce);
    EXPECT_EQ(window->GetTransform()->LocalPosition(), rest);
}

TEST_F(AnimatedWindowTest, PopupEnterTable) {
    {  // Tween path: the task ends at once, the completion when the 0.4 s pop-in ends.
        const auto window = MakeWindow<PopWindow>();
        float startScale = 0;
        const Timing t = Measure([&](auto done) {
            auto task = window->EnterAnimation(nullptr, std::move(done));
            // Read inside the measured call, before the tween has had a frame to change the scale.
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
        // A value that would alter the timing if it were used; the completion below still comes
        // after 0.4 s.
        window->scaleTime = 1;
        const auto button = Ostrel::SceneObject::CreateUI("Button");
        button->GetTransform()->SetParent(window->GetTransform(), false);
        window->delayShowBtn = button->GetTransform();
        bool done = false;
        // With a delayed element the two ends swap order: the completion runs when the pop-in
        // ends, but the task waits until the element has appeared.
        auto task = window->EnterAnimation(nullptr, [&] { done = true; });
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0);
        Step(Frames(400) + 1);
        EXPECT_TRUE(done);
        // Together with the 25 frames above this makes 149, one short of the 150 frames in 2.5 s,
        // so the element must still be hidden.
        Step(Frames(2500) - Frames(400) - 2);
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 0);
        EXPECT_FALSE(task.IsCompleted());
        Step(Frames(600) + 2);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1);
    }
    {  // Animator path: scale 1, "EnterWindow" from its start, the completion after 1200 ms.
        const auto window = MakeWindow<PopWindow>();
        const auto animator = window->GetSceneObject()->AddComponent<Ostrel::Animator>();
        animator->states = {"EnterWindow"};
        // The animator starts disabled and the scale at 0.1, so the checks below show that the
        // enter itself switches the one on and resets the other.
        animator->SetEnabled(false);
        window->GetTransform()->SetLocalScale({0.1f, 0.1f, 0.1f});
        const Timing t = Measure([&](auto done) { return window->EnterAnimation(nullptr, std::move(done)); });
        EXPECT_EQ(window->an, animator);
        EXPECT_TRUE(animator->Enabled());
        EXPECT_EQ(animator->CurrentState(), "EnterWindow");
        EXPECT_EQ(animator->CurrentLayer(), 0);
        ExpectAbout(t.completionFrame, Frames(1200), "animator");
        // Task and completion must agree to the frame here, unlike on the tween path, where the
        // task is far ahead.
        EXPECT_EQ(t.taskFrame, t.completionFrame);
        EXPECT_FLOAT_EQ(window->GetTransform()->LocalScale().x, 1);
    }
}

TEST_F(AnimatedWindowTest, PopupExitTable) {
    struct Case {
        const char* path;
        bool fadeScaleOut, withContent, withGroup;
        int completionFrame, taskFrame;
        bool errorLine;
    };
    // Growing and fading needs the flag, the content and the canvas group together. If one is
    // missing the exit ends at once, and only the missing group writes an error line. The full
    // case takes 200 ms, which is 12 frames.
    const Case cases[] = {
        {"default", false, true, true, AtOnce, AtOnce, false},
        {"no content", true, false, false, AtOnce, AtOnce, false},
        {"no canvas group", true, true, false, AtOnce, AtOnce, true},
        {"grow and fade", true, true, true, Frames(200), Frames(200), false},
    };
    for (const Case& c : cases) {
        // Error lines are counted for each row, so those of an earlier row have to go first.
        log->Clear();
        const auto window = MakeWindow<PopWindow>();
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
        // Compared as a std::string because path is a char pointer, and == on two pointers would
        // compare addresses rather than text.
        if (c.path == std::string("grow and fade")) {
            EXPECT_FLOAT_EQ(window->content->LocalScale().x, 1.2f);
            EXPECT_FLOAT_EQ(window->cg->alpha, 0);
        }
    }
}

// Goes through the manager, since showing, locking and hiding are checked here and not just the
// animation. The lock outlasts the show task and is gone once the 0.4 s pop-in is over.
TEST_F(AnimatedWindowTest, PopupHidesOnTheBackKeyOnlyWhenUnlocked) {
    MakeManager();
    // The template names its window component by its registered type, so it has to match the type
    // passed to ShowWindow.
    AddTemplates({{"PopWindow", R"({ "name": "PopWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform" }, { "type": "Ostrel.Canvas" }, { "type": "WindowsTest.PopWindow" } ] })"}});
    auto show = manager->ShowWindow<PopWindow>();
    const auto window = RunUntilDone(show, 5);  // the tween path's task ends at once
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsLock());
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    EXPECT_TRUE(window->IsShowing());  // locked while it pops in
    // One frame more than the 24 of the pop-in, as the tween may end a frame late.
    Step(Frames(400) + 1);
    ASSERT_FALSE(window->IsLock());
    // The same key press as before; only the lock has changed, so the lock alone accounts for the
    // different outcome.
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step(2);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(window->GetSceneObject()->ActiveSelf());
}

}  // namespace
}  // namespace WindowsTest
