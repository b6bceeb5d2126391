/*
 * Drives the window manager through whole show, hide, close and destroy sequences and checks hook
 * order, events, registration, depth, locking and the top window. Start registers templates, makes
 * the manager and begins recording; a test then reads the journal of hooks, the events list of
 * manager signals and the log. Frames advance through Step and RunUntilDone, so a check placed
 * right after a call shows what the manager does within that call. A reference turns false once
 * its object is destroyed while its registry entry may remain, and RegistryAccess tells the two
 * states apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "tests/ui/core/UiCoreFixture.h"
#include "ostrel/ui/core/WindowRegistry.h"

using namespace UiCoreTest;
using Game::UI::BaseWindow;
using Game::UI::UIManager;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Strings = std::vector<std::string>;

namespace {

// Opens the manager's two registries to the tests: what they hold, dead entries included.
struct RegistryAccess : UIManager {
    // Naming the member through the derived struct satisfies protected access, and the resulting
    // member pointer applies to a plain UIManager. No RegistryAccess object is ever needed. The
    // key is the address of the type's info, and the answer says nothing about whether the window
    // is alive.
    static bool InAll(UIManager& m, const Ostrel::TypeInfo& type) {
        return (m.*(&RegistryAccess::m_AllWindowsDic)).ContainsKey(&type);
    }
    static bool InShowing(UIManager& m, const Ostrel::TypeInfo& type) {
        return (m.*(&RegistryAccess::m_ShowingWindowsDic)).ContainsKey(&type);
    }
};

// A listener child that notes the window's hooks in the journal as "L:...".
const char* const ListenerChild = R"([ { "name": "Listener", "ui": true, "components": [
                                         { "type": "UiCoreTest.JournalListener" } ] } ])";

class WindowManagerTest : public UiCoreFixture {
protected:
    // Registers the default templates with the given ones in their place, then makes the manager.
    void Start(const std::map<std::string, std::string>& overrides = {}) {
        // Keys are the class names under which the manager looks templates up. WindowC may not
        // become the top window and sits in layer 10; AnimatedWindowB's enter and exit differ from
        // AnimatedWindow's in that the enter never reports completion.
        std::map<std::string, std::string> templates{
            {"WindowA", WindowTemplate("WindowA", R"({ })",
                                       R"([ { "name": "Ok", "ui": true, "components": [ { "type": "Ostrel.Image" },
                                            { "type": "Ostrel.Button" } ] } ])")},
            {"WindowB", WindowTemplate("WindowB")},
            {"WindowC", WindowTemplate("WindowC", R"({ "allowTop": false, "layer": 10 })")},
            {"AnimatedWindow", WindowTemplate("AnimatedWindow")},
            {"AnimatedWindowB", WindowTemplate("AnimatedWindowB", R"({ "skipCompletion": true })")},
        };
        // Replaces a default of the same key, so a test that overrides WindowC must repeat any
        // field it wants to keep.
        for (const auto& [key, text] : overrides) templates[key] = text;
        AddTemplates(templates);
        MakeManager();
        events.clear();
        manager->onWindowShowImmediate.Subscribe(
            [this](const Ref<BaseWindow>& w) { events.push_back("shown:" + Name(w)); });
        manager->onWindowHideImmediate.Subscribe(
            [this](const Ref<BaseWindow>& w) { events.push_back("hidden:" + Name(w)); });
        manager->onWindowDestroyImmediate.Subscribe(
            [this](const Ref<BaseWindow>& w) { events.push_back("destroyed:" + Name(w)); });
        // Drops whatever the set-up noted, so a test starts from an empty journal.
        TakeJournal();
    }
    // Goes through Raw because a reference to a destroyed window tests as false, yet events about
    // such windows still have to be named. "none" is left for a reference that holds no object.
    static std::string Name(const Ref<BaseWindow>& w) { return w.Raw() ? w.Raw()->GetType().shortName : "none"; }
    Strings events;
};

TEST_F(WindowManagerTest, FirstShowCreatesPlacesAndRegisters) {
    Start();
    std::vector<std::string> order;
    manager->onWindowShowImmediate.Subscribe([&](const Ref<BaseWindow>&) { order.push_back("event"); });
    auto task = manager->ShowWindow<WindowA>([&] { order.push_back("complete"); });
    const auto window = RunUntilDone(task, 60);
    ASSERT_TRUE(window);
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnInit", "WindowA:OnInitEnd", "WindowA:OnBeforeShow", "WindowA:OnShow",
                                      "WindowA:OnAfterShow"}));
    // The caller's completion comes before the manager's event, also for a window without
    // animations.
    EXPECT_EQ(order, (Strings{"complete", "event"}));
    EXPECT_EQ(window->GetTransform()->Parent()->GetSceneObject()->Name(), "NormalRoot");
    // The window takes the template's default layer 100, which places it under NormalRoot. As the
    // first one there it gets the layer's base depth of 100.
    EXPECT_EQ(window->MinPanelDepth(), 100);
    EXPECT_EQ(window->panelCanvas()->sortingOrder, 100);
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    EXPECT_FALSE(window->IsLock());
    EXPECT_EQ(manager->GetCurrentTopWindow(), window);

    // Already shown: the same window at once, no hook, event or completion, no depth again.
    auto again = manager->ShowWindow<WindowA>([&] { order.push_back("again"); });
    // Done without a single frame: a window that is already shown does not go through the show
    // steps again.
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), window);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(order.size(), 2u);

    // A second window of the layer stacks above the first.
    const auto b = Show<WindowB>();
    // One above the highest depth showing in the layer: 100 + 1.
    EXPECT_EQ(b->MinPanelDepth(), 101);
    EXPECT_EQ(manager->GetAllShowingWindows()->size(), 2u);
}

TEST_F(WindowManagerTest, ShowsRunOneAtATimeBehindEnterAnimations) {
    Start();
    // Both shows are requested in the same frame. The second has no animation of its own, yet it
    // has to wait until the first has finished entering.
    auto animated = manager->ShowWindow<AnimatedWindow>();
    auto plain = manager->ShowWindow<WindowB>();
    EXPECT_FALSE(animated.IsCompleted());
    EXPECT_FALSE(plain.IsCompleted());
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());  // registered only after the animation
    // Three frames are fewer than the 100 ms enter animation needs, so the waiting show must still
    // be pending.
    Step(3);
    EXPECT_FALSE(plain.IsCompleted());
    const auto b = RunUntilDone(plain, 60);
    ASSERT_TRUE(b);
    EXPECT_TRUE(animated.IsCompleted());
    const Strings journal = TakeJournal();
    // An entry that is missing yields the journal's length, so if the animated window never
    // reached OnAfterShow, the comparison below fails.
    const auto at = [&](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    EXPECT_LT(at("AnimatedWindow:OnAfterShow"), at("WindowB:OnBeforeShow"));
    EXPECT_EQ(events, (Strings{"shown:AnimatedWindow", "shown:WindowB"}));
}

TEST_F(WindowManagerTest, CompletionAgainstTheEventWithAndWithoutAnimation) {
    Start();
    Strings order;
    manager->onWindowShowImmediate.Subscribe([&](const Ref<BaseWindow>& w) { order.push_back("event:" + Name(w)); });
    // With an enter animation the completion is run by the animation itself, before the manager
    // registers the window, hence "pending". Code in such a completion cannot rely on
    // IsWindowShown.
    auto animated = manager->ShowWindow<AnimatedWindow>([&] {
        order.push_back(std::string("complete:") +
                        (manager->IsWindowShown<AnimatedWindow>() ? "registered" : "pending"));
    });
    RunUntilDone(animated, 60);
    // The template is loaded and nothing else is being shown, so this show runs to its end inside
    // the call and its event is already in the list below.
    auto plain = manager->ShowWindow<WindowB>(false);
    (void)plain;
    EXPECT_EQ(order, (Strings{"complete:pending", "event:AnimatedWindow", "event:WindowB"}));

    // With animate false a window with animations shows at once.
    manager->HideWindow<AnimatedWindow>(false);
    TakeJournal();
    auto instant = manager->ShowWindow<AnimatedWindow>(false);
    ASSERT_TRUE(instant.IsCompleted());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "AnimatedWindow:EnterAnimation"), 0);
}

TEST_F(WindowManagerTest, FailedShowsReleaseTheMarkAndRegisterNothing) {
    Start();
    struct Case {
        const char* name;
        std::function<Ostrel::Task<Ref<BaseWindow>>()> show;
        Strings errors;
    };
    // JournalWindow is a registered class for which no template was added, so its load fails. The
    // null class adds no expected error lines of its own.
    const std::vector<Case> cases{
        {"missing template",
         [&] { return manager->ShowWindow(&Ostrel::TypeOf<JournalWindow>()); },
         {"Loaded window template is null! window = JournalWindow, templatePath = JournalWindow",
          "CreateWindow() failed! windowPath = JournalWindow"}},
        {"no class object", [&] { return manager->ShowWindow(nullptr); }, {}},
    };
    for (const Case& c : cases) {
        log->Clear();
        auto failed = c.show();
        RunUntilDone(failed, 60);
        EXPECT_FALSE(failed.Result()) << c.name;
        const Strings errors = log->Errors();
        for (const auto& e : c.errors)
            EXPECT_NE(std::find(errors.begin(), errors.end(), e), errors.end()) << c.name << ": " << e;
        // The next show proceeds within the call.
        auto next = manager->ShowWindow<WindowB>();
        // A failed show that kept its mark would leave this one waiting behind it, so being
        // complete on return is the proof that the mark was released.
        EXPECT_TRUE(next.IsCompleted()) << c.name;
        manager->HideWindow<WindowB>(false);
    }
    EXPECT_FALSE(manager->GetWindow<JournalWindow>());
    // Two cases with one successful WindowB show and hide in each; the failed shows raised no
    // event.
    EXPECT_EQ(events, (Strings{"shown:WindowB", "hidden:WindowB", "shown:WindowB", "hidden:WindowB"}));
}

TEST_F(WindowManagerTest, InitFailureIsLoggedAndTheWindowStillShows) {
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "throwIn": "OnInit" })")}});
    const auto window = Show<WindowA>();
    ASSERT_TRUE(window);
    // The exception from the hook is caught and logged by the window's Init and does not reach the
    // show's task.
    EXPECT_TRUE(log->Contains("window Init() error:WindowA failed in OnInit"));
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
}

TEST_F(WindowManagerTest, SubclassTemplateRegistersUnderItsOwnClass) {
    Start({{"WindowA", WindowTemplate("SubWindowA")}});
    const auto first = Show<WindowA>();
    ASSERT_TRUE(first);
    // The template is found under the requested class's name, but the window is registered under
    // the class it really has. Here these differ: it is requested as WindowA and held as
    // SubWindowA.
    EXPECT_EQ(first->GetType().shortName, "SubWindowA");
    EXPECT_FALSE(manager->GetWindow<WindowA>());
    EXPECT_TRUE(manager->IsWindowShown<SubWindowA>());
    EXPECT_FALSE(manager->IsWindowShown<WindowA>());
    // Not found by A: another show of A makes another window, which cannot be registered (an
    // error line), and the show fails when it registers it as shown; the mark is cleared.
    log->Clear();
    auto second = manager->ShowWindow<WindowA>();
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_THROW(second.Result(), std::invalid_argument);
    // The instance made by the failed show stays in the hierarchy beside the first, although the
    // registry knows just one of them.
    EXPECT_EQ(uiRoot->GetComponentsInChildren<SubWindowA>(true).size(), 2u);
    EXPECT_EQ(log->Errors(), (Strings{"An item with the same key has already been added. Key: UiCoreTest.SubWindowA"}));
    EXPECT_TRUE(manager->ShowWindow<WindowB>().IsCompleted());
}

TEST_F(WindowManagerTest, TopWindowTiesForbiddenTopAndTheBackKey) {
    // Layer 7 has no root: neither window gets a depth, so both keep 1 and tie.
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "layer": 7 })")},
           {"WindowB", WindowTemplate("WindowB", R"({ "layer": 7 })")}});
    const auto a = Show<WindowA>();
    const auto b = Show<WindowB>();
    EXPECT_EQ(a->MinPanelDepth(), 1);
    EXPECT_EQ(b->MinPanelDepth(), 1);
    // On equal depth the window shown first keeps the top place: b's 1 is not greater than a's 1.
    EXPECT_EQ(manager->GetCurrentTopWindow(), a);
    TakeJournal();
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    // Just the top window hears the key, and the back callback comes before the frame's general
    // key update.
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnAndroidBackDown", "WindowA:OnInputKeyUpdate"}));

    manager->HideWindow<WindowA>(false);
    manager->HideWindow<WindowB>(false);
    const auto c = Show<WindowC>();
    // WindowC is showing, but its template sets allowTop to false, so there is no top window at
    // all.
    EXPECT_EQ(manager->GetCurrentTopWindow(), nullptr);
    TakeJournal();
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    // Without a top window neither the back key nor the per-frame key update is delivered to
    // anyone.
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(WindowManagerTest, HideOrderLockAndSecondHide) {
    Start();
    const auto a = Show<WindowA>();
    Strings order;
    manager->onWindowHideImmediate.Subscribe([&](const Ref<BaseWindow>&) { order.push_back("event"); });
    // A locked window refuses both ways of hiding, the window's own and the manager's. The refused
    // call also drops its completion: "locked" must not turn up in the order checked further down.
    a->Lock();
    a->Hide();
    manager->HideWindow<WindowA>([&] { order.push_back("locked"); });
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    a->UnLock();
    TakeJournal();
    // By the time the completion runs, the window is already off the list of shown windows, so it
    // records "gone". The event follows it, as it does for a show.
    manager->HideWindow<WindowA>(
        [&] { order.push_back(std::string("complete:") + (manager->IsWindowShown<WindowA>() ? "shown" : "gone")); });
    EXPECT_EQ(order, (Strings{"complete:gone", "event"}));
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnBeforeHide", "WindowA:OnHide", "WindowA:OnAfterHide"}));

    // Animated: the completion runs from the exit animation, a second hide meanwhile does nothing.
    const auto animated = Show<AnimatedWindow>();
    order.clear();
    manager->HideWindow<AnimatedWindow>([&] { order.push_back("complete"); });
    manager->HideWindow<AnimatedWindow>([&] { order.push_back("second"); });
    // During the exit animation the window still counts as shown and stays the top window.
    EXPECT_TRUE(manager->IsWindowShown<AnimatedWindow>());
    EXPECT_EQ(manager->GetCurrentTopWindow(), animated);
    Step(10);
    // The second request is discarded together with its completion, not queued, so "second" never
    // appears.
    EXPECT_EQ(order, (Strings{"complete", "event"}));
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
}

TEST_F(WindowManagerTest, HideAllDuringAnExitAnimation) {
    // The override leaves out allowTop, so here WindowC differs from the others just by its layer
    // 10.
    Start({{"WindowC", WindowTemplate("WindowC", R"({ "layer": 10 })")}});
    Show<WindowA>();
    const auto fixed = Show<WindowC>();
    const auto animated = Show<AnimatedWindow>();
    manager->HideWindow<AnimatedWindow>();
    events.clear();
    TakeJournal();
    manager->HideAllWindow();
    // Hide-all does not wait for the exit animation that is under way; the window is off the list
    // at once.
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
    EXPECT_FALSE(manager->IsWindowShown<WindowA>());
    EXPECT_TRUE(manager->IsWindowShown<WindowC>());  // the fixed layer stays
    // Unlike a single hide, hide-all raises no hide events.
    EXPECT_TRUE(events.empty());
    Step(10);
    // The pending hide still ends: hide hooks and after-hide a second time, then its event.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "AnimatedWindow:OnAfterHide"), 2);
    EXPECT_EQ(events, (Strings{"hidden:AnimatedWindow"}));
    // With true the fixed layer goes too. With nothing left the list itself is null, so callers
    // have to test it before reading its size.
    manager->HideAllWindow(true);
    EXPECT_FALSE(manager->GetAllShowingWindows());
}

TEST_F(WindowManagerTest, DestroyDuringAnEnterAnimationIsSafe) {
    Start();
    auto show = manager->ShowWindow<AnimatedWindow>();
    // One frame brings the show into its enter animation without ending it.
    Step();
    manager->DestroyWindow<AnimatedWindow>();
    EXPECT_EQ(events, (Strings{"destroyed:AnimatedWindow"}));
    const auto window = RunUntilDone(show, 60);
    // The task still finishes instead of hanging, but the reference it gives is to a destroyed
    // window and tests as false.
    EXPECT_FALSE(window);
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
    // The interrupted show raises its event all the same, after the destroy event. A subscriber
    // must therefore expect a window that is already gone.
    EXPECT_EQ(events, (Strings{"destroyed:AnimatedWindow", "shown:AnimatedWindow"}));
    // Destroying the window also released its template, so the next show has to load it again,
    // which takes more than the call itself.
    EXPECT_FALSE(ABResourcesMgr::Instance().IsCached("AnimatedWindow"));
    // Shown again: the template is loaded again and a new window made.
    const auto again = Show<AnimatedWindow>();
    EXPECT_TRUE(again);
    EXPECT_TRUE(manager->IsWindowShown<AnimatedWindow>());
}

TEST_F(WindowManagerTest, AnimationThatNeverCompletesLeavesTheWindowLocked) {
    Start();
    bool completed = false;
    auto show = manager->ShowWindow<AnimatedWindowB>([&] { completed = true; });
    // The show waits for the animation's task, not for its completion action, so it ends even
    // though that action never runs.
    const auto window = RunUntilDone(show, 60);
    EXPECT_TRUE(manager->IsWindowShown<AnimatedWindowB>());
    // The completion is what would release the lock taken for the animation, so the window is
    // registered as shown but stays locked.
    EXPECT_TRUE(window->IsLock());
    EXPECT_FALSE(completed);
}

TEST_F(WindowManagerTest, DestroyAndDestroyAll) {
    // dontDestroy spares WindowC from the destroy-all calls below without its being listed as an
    // exception.
    Start({{"WindowC", WindowTemplate("WindowC", R"({ "dontDestroy": true })")}});
    const auto a = Show<WindowA>();
    Show<WindowB>();
    Show<WindowC>();
    manager->HideWindow<WindowB>(false);
    TakeJournal();
    events.clear();

    manager->DestroyAllWindow({&Ostrel::TypeOf<JournalWindow>()});  // a base class spares nothing
    // WindowB is hidden at this point and is destroyed too, as destroy-all works on the windows
    // that exist, not just on those shown. The events come in order of creation.
    EXPECT_EQ(events, (Strings{"destroyed:WindowA", "destroyed:WindowB"}));
    EXPECT_TRUE(manager->GetWindow<WindowC>());
    EXPECT_FALSE(manager->GetWindow<WindowA>());
    EXPECT_EQ(TakeJournal(), Strings{});  // no hide step
    Step();
    // The manager forgets the window within the call, but the object itself lives until the frame
    // ends, so the reference turns false after this step.
    EXPECT_FALSE(a);

    Show<WindowA>();
    Show<WindowB>();
    events.clear();
    // An exception has to name the exact class. WindowA is spared by this list and WindowC by its
    // own property.
    manager->DestroyAllWindow({&Ostrel::TypeOf<WindowA>()});
    EXPECT_EQ(events, (Strings{"destroyed:WindowB"}));
    EXPECT_TRUE(manager->GetWindow<WindowA>());

    log->Clear();
    manager->DestroyWindow<WindowB>();
    manager->ResetWindow<WindowB>();
    // Destroying or resetting a window that does not exist is harmless and leaves one log line for
    // each call.
    EXPECT_EQ(log->Texts(), (Strings{"the window is not exist, can't destroy it! window = WindowB",
                                     "the window is not exist, can't reset it! window = WindowB"}));
    manager->HideWindow<WindowA>(false);
    TakeJournal();
    manager->ResetWindow<WindowA>();  // hidden windows are reset too
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnResetWindow"}));

    // A shown window destroyed elsewhere is a dead entry in both registries: dropped from
    // both without an event.
    Show<WindowA>();
    // Destroys the object without telling the manager, which therefore still holds both entries.
    Ostrel::DestroyImmediate(manager->GetWindow<WindowA>()->GetSceneObject());
    ASSERT_TRUE(RegistryAccess::InAll(*manager, Ostrel::TypeOf<WindowA>()));
    ASSERT_TRUE(RegistryAccess::InShowing(*manager, Ostrel::TypeOf<WindowA>()));
    events.clear();
    manager->DestroyAllWindow();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(RegistryAccess::InAll(*manager, Ostrel::TypeOf<WindowA>()));
    EXPECT_FALSE(RegistryAccess::InShowing(*manager, Ostrel::TypeOf<WindowA>()));
    EXPECT_TRUE(manager->GetWindow<WindowC>());
    // ... and a later show replaces the dead entry.
    EXPECT_TRUE(Show<WindowA>());
    EXPECT_TRUE(manager->GetWindow<WindowA>());
}

TEST_F(WindowManagerTest, CloseHideAndDestroyAndTheDelayedShow) {
    Start();
    const auto a = Show<WindowA>();
    TakeJournal();
    // With false the window is destroyed without being hidden first, so no hide hook runs.
    a->Close(false);
    EXPECT_TRUE(TakeJournal().empty());  // no hide step
    EXPECT_FALSE(manager->GetWindow<WindowA>());

    const auto b = Show<WindowB>();
    // WindowB has no exit animation, so hiding and destroying both finish within the call.
    b->Close();
    EXPECT_FALSE(manager->IsWindowShown<WindowB>());
    EXPECT_FALSE(manager->GetWindow<WindowB>());

    Show<WindowA>();
    events.clear();
    manager->HideWindowAndDestroy<WindowA>();
    // The hide happens in the call but the destroy follows one frame later, so right after the
    // call the window still exists.
    EXPECT_EQ(events, (Strings{"hidden:WindowA"}));
    Step();
    EXPECT_EQ(events, (Strings{"hidden:WindowA", "destroyed:WindowA"}));
    manager->HideWindowAndDestroy<WindowB>();  // not shown: nothing is destroyed
    Step(2);
    EXPECT_EQ(events.size(), 2u);

    // A negative delay counts as no delay. The frames below are for loading the template, which
    // the destroy above had released.
    manager->ShowWindowDelay<WindowA>(-3);
    Step(5);  // no wait, then the template loads again
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    manager->ShowWindowDelay<WindowB>(0.5f);
    // Twenty frames fall short of the 0.5 s delay and forty are past it.
    Step(20);
    EXPECT_FALSE(manager->IsWindowShown<WindowB>());
    Step(20);
    EXPECT_TRUE(manager->IsWindowShown<WindowB>());

    // Routines of a destroyed manager stop with it.
    manager->ShowWindowDelay<WindowC>(0.1f);
    // The delayed show is still waiting when its manager goes. The reference keeps the C++ object,
    // so it can still be asked for its state afterwards.
    Ostrel::DestroyImmediate(manager->GetSceneObject());
    Step(20);
    EXPECT_FALSE(manager->IsWindowShown<WindowC>());
    EXPECT_FALSE(manager->GetWindow<WindowA>());  // the registries were emptied
}

TEST_F(WindowManagerTest, ButtonClickThroughTheEventSystemAndTheMask) {
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "mask": 1 })",
                                      R"([ { "name": "Ok", "ui": true, "components": [
                                                    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [200, 100] } },
                                                    { "type": "Ostrel.Image" }, { "type": "Ostrel.Button" } ] } ])")}});
    const auto window = Show<WindowA>();
    ASSERT_TRUE(window->HasColliderBg());
    EXPECT_EQ(window->GetTransform()->GetChild(0)->GetSceneObject()->Name(), "_WindowBg");
    Step();  // the start callback wires the buttons
    TakeJournal();
    // The centre of the 1080 x 1920 screen, where the 200 x 100 button lies, covering x 440 to 640
    // and y 910 to 1010.
    Ostrel::Input::InjectMouseDown({540, 960});
    Ostrel::Input::InjectMouseUp({540, 960});
    Step();
    // The centred 800 x 800 window covers x 140 to 940 and y 560 to 1360, so this point hits its
    // background mask but misses the button.
    Ostrel::Input::InjectMouseDown({200, 700});  // in the window, off the button
    Ostrel::Input::InjectMouseUp({200, 700});
    Step();
    // The top window notes a key update in each frame stepped; these entries are removed so that
    // just the clicks are compared.
    std::erase(Journal(), "WindowA:OnInputKeyUpdate");
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnClickButton:Ok", "WindowA:OnClickBgMask"}));
    EXPECT_TRUE(manager->IsTouchingUI());
}

TEST_F(WindowManagerTest, AWindowDestroyedElsewhereCountsAsGoneEverywhere) {
    Start();
    struct Case {
        const char* how;
        std::function<void(const Ref<SceneObject>&)> destroy;
    };
    // An immediate destroy is noticed at once. A deferred one takes effect as the frame ends, so
    // that case steps before anything is checked.
    const Case cases[] = {
        {"at once", [](const Ref<SceneObject>& o) { Ostrel::DestroyImmediate(o); }},
        {"at the frame's end",
         [this](const Ref<SceneObject>& o) {
             Ostrel::Destroy(o);
             Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto a = Show<WindowA>();
        const auto b = Show<WindowB>();
        // The window about to be destroyed must be the deeper one; otherwise the live window would
        // be the top one by depth alone, and the later checks would prove nothing.
        ASSERT_GT(b->MinPanelDepth(), a->MinPanelDepth());
        ASSERT_EQ(manager->GetCurrentTopWindow(), b);
        c.destroy(b->GetSceneObject());

        EXPECT_FALSE(manager->IsWindowShown<WindowB>());
        EXPECT_FALSE(manager->GetWindow<WindowB>());
        ASSERT_TRUE(manager->GetAllShowingWindows());
        // Asking for the list leaves the dead window out, although nobody told the manager about
        // its end.
        EXPECT_EQ(*manager->GetAllShowingWindows(), (std::vector<Ref<BaseWindow>>{a}));
        // The dead one, though deeper, neither stays cached nor replaces the live candidate.
        EXPECT_EQ(manager->GetCurrentTopWindow(), a);
        TakeJournal();
        Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
        Step();
        EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnAndroidBackDown", "WindowA:OnInputKeyUpdate"}));

        // The class shows, hides and is destroyed again like any other.
        log->Clear();
        const auto again = Show<WindowB>();
        ASSERT_TRUE(again);
        EXPECT_TRUE(manager->IsWindowShown<WindowB>());
        EXPECT_EQ(manager->GetCurrentTopWindow(), again);
        manager->HideWindow<WindowB>(false);
        EXPECT_FALSE(manager->IsWindowShown<WindowB>());
        manager->DestroyWindow<WindowB>();
        EXPECT_FALSE(manager->GetWindow<WindowB>());
        EXPECT_TRUE(log->Errors().empty());
        // Leaves nothing shown, so the second case starts from the same state as the first.
        manager->HideWindow<WindowA>(false);
    }
}

TEST_F(WindowManagerTest, AWindowDestroyedAsItsEnterEndsIsNotRegistered) {
    // A 1 ms animation ends in the next frame, so the destroy and the end of the show fall close
    // enough together for the event to see a window not yet destroyed.
    Start({{"AnimatedWindow", WindowTemplate("AnimatedWindow", R"({ "enterMs": 1 })")}});
    struct Case {
        const char* when;
        bool onItsCompletion;
    };
    for (const Case c : {Case{"destroyed by its completion", true}, Case{"destroyed as its show began", false}}) {
        SCOPED_TRACE(c.when);
        // Shown and hidden once beforehand, so the window and its template exist and the show
        // under test starts its animation within the call.
        ASSERT_TRUE(Show<AnimatedWindow>());
        manager->HideWindow<AnimatedWindow>(false);
        // Asked when the show event is raised, in the frame the window is still alive in.
        bool raised = false;
        // Starts as true so that the check further down passes just when the event handler has
        // really stored false.
        bool registered = true;
        Ref<BaseWindow> top;
        const auto token = manager->onWindowShowImmediate.Subscribe([&](const Ref<BaseWindow>&) {
            raised = true;
            registered = RegistryAccess::InShowing(*manager, Ostrel::TypeOf<AnimatedWindow>());
            top = manager->GetCurrentTopWindow();
        });
        auto show = manager->ShowWindow<AnimatedWindow>([&] {
            if (c.onItsCompletion) manager->DestroyWindow<AnimatedWindow>();
        });
        // ShowWindow has returned while the enter animation is still waiting, so this destroy
        // falls between the start and the end of the show.
        if (!c.onItsCompletion) manager->DestroyWindow<AnimatedWindow>();
        RunUntilDone(show, 60);
        // The handler captures variables of this loop pass by reference, so it has to go before
        // they do.
        manager->onWindowShowImmediate.Unsubscribe(token);
        EXPECT_TRUE(raised);
        EXPECT_FALSE(registered);
        // Even while the object is still alive in its last frame, a window whose destroy was
        // requested may not come back as the top window.
        EXPECT_FALSE(top);
        // Lets the deferred destroy take effect; the entry must not appear afterwards either.
        Step();
        EXPECT_FALSE(RegistryAccess::InShowing(*manager, Ostrel::TypeOf<AnimatedWindow>()));
        EXPECT_FALSE(manager->GetCurrentTopWindow());

        const auto again = Show<AnimatedWindow>();
        ASSERT_TRUE(again);
        EXPECT_TRUE(manager->IsWindowShown<AnimatedWindow>());
    }
}

TEST_F(WindowManagerTest, AShowBeforeTheHidesCompletionEndsShownAndRegistered) {
    // The exit's task ends after 100 ms, its completion 200 ms later: a show in between.
    Start({{"AnimatedWindow", WindowTemplate("AnimatedWindow", R"({ "exitLateMs": 200 })", ListenerChild)}});
    enum class When { AtTheHideEvent, InTheGap, AfterAHideAllMidExit };
    struct Case {
        const char* name;
        When when;
    };
    // The three cases start the new show at different points of the same hide: as its event is
    // raised, later in the gap before the late completion, and after a hide-all has cut in during
    // the exit.
    const Case cases[] = {{"at the hide event", When::AtTheHideEvent},
                          {"between the task's end and the completion", When::InTheGap},
                          {"after a hide-all during the exit", When::AfterAHideAllMidExit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = Show<AnimatedWindow>();
        const int depth = window->MinPanelDepth();
        TakeJournal();
        // Optional because the cases create the show at different times, one of them inside an
        // event handler.
        std::optional<Ostrel::Task<Ref<AnimatedWindow>>> show;
        const auto token = manager->onWindowHideImmediate.Subscribe([&](const Ref<BaseWindow>&) {
            // Starts one show at most, even if the hide event is raised more than once.
            if (c.when == When::AtTheHideEvent && !show) show = manager->ShowWindow<AnimatedWindow>();
        });
        int hideCompletions = 0;
        manager->HideWindow<AnimatedWindow>([&] { ++hideCompletions; });
        if (c.when == When::InTheGap) {
            // Nine frames lie past the 100 ms exit but before the completion at about 300 ms. The
            // asserts below confirm the gap: already off the shown list, with the object still
            // active.
            Step(9);
            ASSERT_FALSE(manager->IsWindowShown<AnimatedWindow>());
            ASSERT_TRUE(window->GetSceneObject()->ActiveSelf());
            show = manager->ShowWindow<AnimatedWindow>();
        } else if (c.when == When::AfterAHideAllMidExit) {
            // Two frames in, the exit animation has not ended yet, so the hide-all meets a hide
            // that is still pending.
            Step(2);
            manager->HideAllWindow();
            show = manager->ShowWindow<AnimatedWindow>();
        }
        Step(40);  // past the late completion
        manager->onWindowHideImmediate.Unsubscribe(token);
        ASSERT_TRUE(show);
        ASSERT_TRUE(show->IsCompleted());
        EXPECT_EQ(show->Result(), window);
        // The late completion would switch the object off. It must not do this to a window that
        // has since been shown again.
        EXPECT_TRUE(window->GetSceneObject()->ActiveSelf());
        EXPECT_TRUE(window->IsShowing());
        EXPECT_FALSE(window->IsLock());
        EXPECT_TRUE(manager->IsWindowShown<AnimatedWindow>());
        // If the old showing state still counted when the depth was chosen, the window would stack
        // above itself, at 101 instead of 100.
        EXPECT_EQ(window->MinPanelDepth(), depth);  // hidden before its depth was worked out again
        // The overtaken hide still reports to its caller, and it does so once, not a second time
        // when the late completion arrives.
        EXPECT_EQ(hideCompletions, 1);
        // Every hook of the hide comes before the show's.
        const Strings journal = TakeJournal();
        const auto showBegins = std::find(journal.begin(), journal.end(), "AnimatedWindow:OnBeforeShow");
        // Splits the journal where the new show begins. The hide hooks must lie in the first part,
        // since one in the second would have run on a window that was already being shown again.
        const Strings before(journal.begin(), showBegins);
        const Strings after(showBegins, journal.end());
        for (const char* hideHook : {"AnimatedWindow:OnHide", "AnimatedWindow:OnAfterHide", "L:OnWindowAfterHide"}) {
            EXPECT_TRUE(std::count(before.begin(), before.end(), hideHook) > 0 &&
                        std::count(after.begin(), after.end(), hideHook) == 0)
                << hideHook << " in " << ::testing::PrintToString(journal);
        }
        manager->HideWindow<AnimatedWindow>(false);
        EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
        // Thirty frames are longer than the full 300 ms, so nothing delayed in this case can reach
        // into the next one.
        Step(30);
    }
}

TEST_F(WindowManagerTest, AThrowingAnimationLeavesTheWindowReachable) {
    // The throw comes at the first line of the animation, before any wait.
    Start({{"AnimatedWindow", WindowTemplate("AnimatedWindow", R"({ "throwIn": "EnterAnimation" })")},
           {"AnimatedWindowB", WindowTemplate("AnimatedWindowB", R"({ "throwIn": "ExitAnimation" })")}});
    struct Case {
        const char* name;
        const Ostrel::TypeInfo& type;
        bool byHideAll;
    };
    const Case cases[] = {
        {"enter throws, then a hide", Ostrel::TypeOf<AnimatedWindow>(), false},
        {"enter throws, then a hide-all", Ostrel::TypeOf<AnimatedWindow>(), true},
        {"exit throws, then a hide", Ostrel::TypeOf<AnimatedWindowB>(), false},
        {"exit throws, then a hide-all", Ostrel::TypeOf<AnimatedWindowB>(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        // Type infos are compared by address, as there is one for each class.
        const bool enterThrows = &c.type == &Ostrel::TypeOf<AnimatedWindow>();
        auto show = manager->ShowWindow(&c.type);
        // Stepped by hand because RunUntilDone hands back the result, and reading the result of a
        // failed show throws.
        for (int frame = 0; frame < 60 && !show.IsCompleted(); ++frame) Step();
        ASSERT_TRUE(show.IsCompleted());
        Ref<BaseWindow> window;
        if (enterThrows) {
            EXPECT_THROW(show.Result(), std::runtime_error);  // the caller gets the error
            // The task carries the error and no window, so the window has to be fetched from the
            // manager, where it stays registered.
            window = manager->GetWindow<AnimatedWindow>();
        } else {
            window = show.Result();
            // A hide returns no task, so there is nothing through which the caller could receive
            // the error. The throw happens before the first wait, which is why the log already has
            // it on the next line.
            manager->HideWindow(&c.type);
            EXPECT_TRUE(log->Contains("AnimatedWindowB failed in ExitAnimation"));  // the hide's goes to the log
        }
        ASSERT_TRUE(window);
        // Both failures end in the same state: shown, registered and unlocked. A lock left behind
        // would make the hides below do nothing.
        EXPECT_TRUE(manager->IsWindowShown(&c.type));
        EXPECT_TRUE(window->IsShowing());
        EXPECT_FALSE(window->IsLock());
        if (c.byHideAll) {
            manager->HideAllWindow();
        } else {
            // Hidden without animation, so the exit that throws is not run a second time.
            manager->HideWindow(window, false);
        }
        EXPECT_FALSE(manager->IsWindowShown(&c.type));
        EXPECT_FALSE(window->IsShowing());
        EXPECT_FALSE(window->GetSceneObject()->ActiveSelf());
    }
}

TEST_F(WindowManagerTest, RegistrationBeforeCompletionCacheMasksDeadEntriesAndAnimatedClose) {
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "mask": 1, "maskAlpha": 0.5 })")},
           {"WindowB", WindowTemplate("WindowB", R"({ "mask": 2, "maskAlpha": 0.5 })")}});
    {
        SCOPED_TRACE("a show without animation registers before its completion");
        bool registered = false;
        // The counterpart to a show with an enter animation, whose completion finds the window not
        // yet registered.
        auto show = manager->ShowWindow<WindowA>([&] { registered = manager->IsWindowShown<WindowA>(); });
        ASSERT_TRUE(RunUntilDone(show, 60));
        EXPECT_TRUE(registered);
    }
    {
        SCOPED_TRACE("the masks: Normal transparent, Black at the property's alpha");
        const auto b = Show<WindowB>();
        struct Case {
            Ref<BaseWindow> window;
            float alpha;
        };
        // Both templates set maskAlpha to 0.5. Mask mode 1 ignores it and stays at alpha 0, while
        // mode 2 takes it.
        for (const Case& m : {Case{manager->GetWindow<WindowA>(), 0}, Case{b, 0.5f}}) {
            ASSERT_TRUE(m.window->HasColliderBg());
            EXPECT_FLOAT_EQ(m.window->BgMaskImage()->Color().a, m.alpha) << m.window->GetType().shortName;
        }
    }
    {
        SCOPED_TRACE("a hide invalidates the top window: the back key reaches the one below");
        // This query also makes the manager settle on WindowB as its top window, so the hide that
        // follows has a remembered answer to invalidate.
        ASSERT_EQ(manager->GetCurrentTopWindow(), manager->GetWindow<WindowB>());
        manager->HideWindow<WindowB>(false);
        TakeJournal();
        Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
        Step();
        EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnAndroidBackDown", "WindowA:OnInputKeyUpdate"}));
    }
    {
        SCOPED_TRACE("a dead entry is replaced by the class's next show");
        Ostrel::DestroyImmediate(manager->GetWindow<WindowA>()->GetSceneObject());
        ASSERT_TRUE(RegistryAccess::InShowing(*manager, Ostrel::TypeOf<WindowA>()));
        auto show = manager->ShowWindow<WindowA>();
        const auto replaced = RunUntilDone(show, 60);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(manager->GetWindow<WindowA>(), replaced);
        EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    }
    {
        SCOPED_TRACE("hide-all and destroy-all drop dead entries");
        Show<WindowB>();
        Ostrel::DestroyImmediate(manager->GetWindow<WindowA>()->GetSceneObject());
        // Clears the dead window from the shown list alone; the list of existing windows keeps its
        // entry until the destroy-all below.
        manager->HideAllWindow();
        EXPECT_FALSE(RegistryAccess::InShowing(*manager, Ostrel::TypeOf<WindowA>()));
        EXPECT_TRUE(RegistryAccess::InAll(*manager, Ostrel::TypeOf<WindowA>()));
        // The exception protects WindowB, which is alive. The dead WindowA entry is removed as
        // part of the same pass.
        manager->DestroyAllWindow({&Ostrel::TypeOf<WindowB>()});
        EXPECT_FALSE(RegistryAccess::InAll(*manager, Ostrel::TypeOf<WindowA>()));
        EXPECT_TRUE(manager->GetWindow<WindowB>());
    }
    {
        SCOPED_TRACE("an animated Close hides with the exit animation, then destroys");
        const auto window = Show<AnimatedWindow>();
        TakeJournal();
        events.clear();
        window->Close();
        // An animated Close returns with the exit just begun, so the window is still registered
        // and active.
        EXPECT_TRUE(manager->GetWindow<AnimatedWindow>());
        EXPECT_TRUE(window->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(TakeJournal(), (Strings{"AnimatedWindow:OnBeforeHide", "AnimatedWindow:ExitAnimation"}));
        Step(10);
        Strings rest = TakeJournal();
        // The closing window remains the top window during its exit and keeps getting key updates;
        // how many depends on the number of frames, so they are left out.
        std::erase(rest, "AnimatedWindow:OnInputKeyUpdate");
        EXPECT_EQ(rest,
                  (Strings{"AnimatedWindow:OnHide", "AnimatedWindow:OnAfterHide", "AnimatedWindow:OnDestroyWindow"}));
        // The destroy is part of the hide's completion, and completions come before the hide
        // event. The order is therefore the reverse of HideWindowAndDestroy, which destroys one
        // frame later.
        EXPECT_EQ(events, (Strings{"destroyed:AnimatedWindow", "hidden:AnimatedWindow"}));
        EXPECT_FALSE(manager->GetWindow<AnimatedWindow>());
    }
}

TEST(WindowRegistryTest, InsertionOrderReusesTheLatestFreedPlace) {
    Game::UI::Core::WindowRegistry<int, std::string> map;
    for (int k : {1, 2, 3, 4}) map.TryAdd(k, std::to_string(k));
    // A duplicate key is refused and takes no place in the order.
    EXPECT_FALSE(map.TryAdd(2, "again"));
    map.Remove(2);
    map.Remove(3);
    map.TryAdd(5, "5");  // takes 3's place, the latest freed
    map.TryAdd(6, "6");  // then 2's
    map.TryAdd(7, "7");
    std::vector<int> keys;
    for (const auto& [k, v] : map.Entries()) keys.push_back(k);
    // The places of 1, 2, 3 and 4 become 1, free, free, 4 after the removals. The 5 fills the
    // third place and the 6 the second, and with none free the 7 goes to the end.
    EXPECT_EQ(keys, (std::vector<int>{1, 6, 5, 4, 7}));
    // Freed in the order 1, 6, 5, 4, 7. Were these places still reused latest first, 8 would take
    // the last and 9 the one before it, giving 9, 8. Emptying the map forgets them instead.
    for (int k : keys) map.Remove(k);
    map.TryAdd(8, "8");
    map.TryAdd(9, "9");
    keys.clear();
    for (const auto& [k, v] : map.Entries()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{8, 9}));  // emptied: the order starts afresh
}

}  // namespace
