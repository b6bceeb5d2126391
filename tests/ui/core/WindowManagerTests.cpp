/*
 * Drives UIManager through whole window lives: show, hide, reset and destroy, with and without
 * animations, as well as the top window, the back key and mouse clicks. Start registers the
 * templates, makes the manager and subscribes to its three events; from then on hooks land in the
 * shared journal and events in the events list, and the tests compare both for order. Step and
 * RunUntilDone advance the frames, so a check right after a call sees what was done within that
 * call. The last test covers the entry order of WindowRegistry on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ABResourcesMgr.h"
#include "platform/engine/Input.h"
#include "platform/engine/Lifetime.h"
#include "tests/ui/core/UiCoreFixture.h"
#include "ui/core/WindowRegistry.h"

using namespace UiCoreTest;
using Game::UI::BaseWindow;
using Game::UI::UIManager;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Strings = std::vector<std::string>;

namespace {

class WindowManagerTest : public UiCoreFixture {
protected:
    // Registers the default templates with the given ones in their place, then makes the manager.
    void Start(const std::map<std::string, std::string>& overrides = {}) {
        // JournalWindow has no template here, and the missing-template case relies on that.
        // WindowC may not become the top window and sits on layer 10; AnimatedWindowB never
        // reports the end of its enter animation.
        std::map<std::string, std::string> templates{
            {"WindowA", WindowTemplate("WindowA", R"({ })",
                                       R"([ { "name": "Ok", "ui": true, "components": [ { "type": "Ostrel.Image" },
                                            { "type": "Ostrel.Button" } ] } ])")},
            {"WindowB", WindowTemplate("WindowB")},
            {"WindowC", WindowTemplate("WindowC", R"({ "allowTop": false, "layer": 10 })")},
            {"AnimatedWindow", WindowTemplate("AnimatedWindow")},
            {"AnimatedWindowB", WindowTemplate("AnimatedWindowB", R"({ "skipCompletion": true })")},
        };
        // Overrides replace a default by key. The key need not match the class inside: the text
        // under "WindowA" may carry a SubWindowA.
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
        // Drops whatever was noted during set-up, so a test's first journal check starts from
        // nothing.
        TakeJournal();
    }
    // Goes through Raw() because a reference to a destroyed window tests false while its class
    // name can still be read. The destroy events, and a show event that arrives after a destroy,
    // depend on this.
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
    // For a window without animations the caller's completion action runs ahead of the show event,
    // both within the show.
    EXPECT_EQ(order, (Strings{"complete", "event"}));
    EXPECT_EQ(window->GetTransform()->Parent()->GetSceneObject()->Name(), "NormalRoot");
    // The template leaves layer at 100, and the first window of that layer gets this number as its
    // depth. WindowB further down gets 100 + 1 = 101.
    EXPECT_EQ(window->MinPanelDepth(), 100);
    EXPECT_EQ(window->panelCanvas()->sortingOrder, 100);
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    EXPECT_FALSE(window->IsLock());
    EXPECT_EQ(manager->GetCurrentTopWindow(), window);

    // Already shown: the same window at once, no hook, event or completion, no depth again.
    auto again = manager->ShowWindow<WindowA>([&] { order.push_back("again"); });
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), window);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(order.size(), 2u);

    // A second window of the layer stacks above the first.
    const auto b = Show<WindowB>();
    EXPECT_EQ(b->MinPanelDepth(), 101);
    EXPECT_EQ(manager->GetAllShowingWindows()->size(), 2u);
}

TEST_F(WindowManagerTest, ShowsRunOneAtATimeBehindEnterAnimations) {
    Start();
    auto animated = manager->ShowWindow<AnimatedWindow>();
    // Asked for while the first show is still in its 100 ms enter animation, so it has to queue.
    auto plain = manager->ShowWindow<WindowB>();
    EXPECT_FALSE(animated.IsCompleted());
    EXPECT_FALSE(plain.IsCompleted());
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());  // registered only after the animation
    // Three frames are too few for the 100 ms animation, so the second show is still waiting.
    Step(3);
    EXPECT_FALSE(plain.IsCompleted());
    const auto b = RunUntilDone(plain, 60);
    ASSERT_TRUE(b);
    EXPECT_TRUE(animated.IsCompleted());
    const Strings journal = TakeJournal();
    // Gives the place of an entry's first occurrence, so that two entries can be compared for
    // order.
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
    auto animated = manager->ShowWindow<AnimatedWindow>([&] {
        // Notes the registry's state at the moment of completion. The result is "pending": the
        // animation itself calls the action, and the window is registered only after the animation
        // has ended.
        order.push_back(std::string("complete:") +
                        (manager->IsWindowShown<AnimatedWindow>() ? "registered" : "pending"));
    });
    RunUntilDone(animated, 60);
    // No frame passes between this call and the check, so the event for WindowB must be raised
    // inside the call.
    auto plain = manager->ShowWindow<WindowB>(false);
    (void)plain;
    EXPECT_EQ(order, (Strings{"complete:pending", "event:AnimatedWindow", "event:WindowB"}));

    // With animate false a window with animations shows at once.
    manager->HideWindow<AnimatedWindow>(false);
    TakeJournal();
    auto instant = manager->ShowWindow<AnimatedWindow>(false);
    ASSERT_TRUE(instant.IsCompleted());
    // The window has an enter animation, but with animate false it was never started, so the
    // journal holds no entry for it.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "AnimatedWindow:EnterAnimation"), 0);
}

TEST_F(WindowManagerTest, FailedShowsReleaseTheMarkAndRegisterNothing) {
    Start();
    // errors lists lines that must be among those logged. An empty list asks for none and does not
    // claim that the log is empty.
    struct Case {
        const char* name;
        std::function<Ostrel::Task<Ref<BaseWindow>>()> show;
        Strings errors;
    };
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
        // A mark left behind by the failed show would make this one wait. Completing within the
        // call proves that it was released; hiding WindowB then gives the next case the same
        // start.
        EXPECT_TRUE(next.IsCompleted()) << c.name;
        manager->HideWindow<WindowB>(false);
    }
    EXPECT_FALSE(manager->GetWindow<JournalWindow>());
    // Two cases with one show and one hide of WindowB each make four events, so the failed shows
    // raised none.
    EXPECT_TRUE(events == (Strings{"shown:WindowB", "hidden:WindowB", "shown:WindowB", "hidden:WindowB"}));
}

TEST_F(WindowManagerTest, InitFailureIsLoggedAndTheWindowStillShows) {
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "throwIn": "OnInit" })")}});
    const auto window = Show<WindowA>();
    ASSERT_TRUE(window);
    // The part after "error:" is the text of the exception thrown by Note, which ends the init
    // hook but not the show.
    EXPECT_TRUE(log->Contains("window Init() error:WindowA failed in OnInit"));
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
}

TEST_F(WindowManagerTest, SubclassTemplateRegistersUnderItsOwnClass) {
    // The key asks for WindowA but the template carries SubWindowA. The window is registered under
    // the class it really has, so lookups by WindowA find nothing.
    Start({{"WindowA", WindowTemplate("SubWindowA")}});
    const auto first = Show<WindowA>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetType().shortName, "SubWindowA");
    EXPECT_FALSE(manager->GetWindow<WindowA>());
    EXPECT_TRUE(manager->IsWindowShown<SubWindowA>());
    EXPECT_FALSE(manager->IsWindowShown<WindowA>());
    // Not found by A: another show of A makes another window, which cannot be registered (an
    // error line), and the show fails when it registers it as shown; the mark is cleared.
    log->Clear();
    auto second = manager->ShowWindow<WindowA>();
    ASSERT_TRUE(second.IsCompleted());
    // The task has completed but holds the exception, which comes out only when the result is
    // asked for.
    EXPECT_THROW(second.Result(), std::invalid_argument);
    // The window made by the failed show is still in the tree, so there are two. The argument true
    // counts inactive ones as well.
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
    // Both depths are 1, and on a tie the window shown first stays on top.
    EXPECT_EQ(manager->GetCurrentTopWindow(), a);
    TakeJournal();
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    // One key press reaches the top window alone; WindowB is shown too but notes nothing.
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnAndroidBackDown", "WindowA:OnInputKeyUpdate"}));

    manager->HideWindow<WindowA>(false);
    manager->HideWindow<WindowB>(false);
    const auto c = Show<WindowC>();
    // WindowC is shown but its template sets allowTop to false, so there is no top window and the
    // back key below reaches nobody.
    EXPECT_EQ(manager->GetCurrentTopWindow(), nullptr);
    TakeJournal();
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(WindowManagerTest, HideOrderLockAndSecondHide) {
    Start();
    const auto a = Show<WindowA>();
    Strings order;
    manager->onWindowHideImmediate.Subscribe([&](const Ref<BaseWindow>&) { order.push_back("event"); });
    // While the lock holds, both ways of hiding do nothing. The action passed in is dropped, not
    // kept for later: "locked" is missing from the order checked after UnLock.
    a->Lock();
    a->Hide();
    manager->HideWindow<WindowA>([&] { order.push_back("locked"); });
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    a->UnLock();
    TakeJournal();
    manager->HideWindow<WindowA>(
        [&] { order.push_back(std::string("complete:") + (manager->IsWindowShown<WindowA>() ? "shown" : "gone")); });
    // The completion already finds the window gone from the shown ones, and the event follows it.
    // An animated show is the other way round: there the completion comes before the registration.
    EXPECT_EQ(order, (Strings{"complete:gone", "event"}));
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnBeforeHide", "WindowA:OnHide", "WindowA:OnAfterHide"}));

    // Animated: the completion runs from the exit animation, a second hide meanwhile does nothing.
    const auto animated = Show<AnimatedWindow>();
    order.clear();
    manager->HideWindow<AnimatedWindow>([&] { order.push_back("complete"); });
    manager->HideWindow<AnimatedWindow>([&] { order.push_back("second"); });
    // During the exit animation the window still counts as shown and can still be the top window.
    // Both end only when the animation does.
    EXPECT_TRUE(manager->IsWindowShown<AnimatedWindow>());
    EXPECT_EQ(manager->GetCurrentTopWindow(), animated);
    // Ten frames are enough for the 100 ms exit animation.
    Step(10);
    EXPECT_EQ(order, (Strings{"complete", "event"}));
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
}

TEST_F(WindowManagerTest, HideAllDuringAnExitAnimation) {
    Start({{"WindowC", WindowTemplate("WindowC", R"({ "layer": 10 })")}});
    Show<WindowA>();
    const auto fixed = Show<WindowC>();
    const auto animated = Show<AnimatedWindow>();
    // Starts an exit animation and leaves it running, so HideAllWindow meets a hide that is still
    // pending.
    manager->HideWindow<AnimatedWindow>();
    events.clear();
    TakeJournal();
    manager->HideAllWindow();
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
    EXPECT_FALSE(manager->IsWindowShown<WindowA>());
    EXPECT_TRUE(manager->IsWindowShown<WindowC>());  // the fixed layer stays
    // HideAllWindow takes the windows away without raising hide events; the one seen later comes
    // from the pending single hide.
    EXPECT_TRUE(events.empty());
    Step(10);
    // The pending hide still ends: hide hooks and after-hide a second time, then its event.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "AnimatedWindow:OnAfterHide"), 2);
    EXPECT_EQ(events, (Strings{"hidden:AnimatedWindow"}));
    // The argument true includes the fixed layer. With nothing left to show, the query gives null
    // rather than an empty list.
    manager->HideAllWindow(true);
    EXPECT_FALSE(manager->GetAllShowingWindows());
}

TEST_F(WindowManagerTest, DestroyDuringAnEnterAnimationIsSafe) {
    Start();
    auto show = manager->ShowWindow<AnimatedWindow>();
    // One frame leaves the 100 ms enter animation unfinished, so the destroy falls in the middle
    // of the show.
    Step();
    manager->DestroyWindow<AnimatedWindow>();
    EXPECT_EQ(events, (Strings{"destroyed:AnimatedWindow"}));
    const auto window = RunUntilDone(show, 60);
    // The pending show still runs to its end and raises its event after the destroy event. Its
    // result tests false because the window is gone, and nothing is registered.
    EXPECT_FALSE(window);
    EXPECT_FALSE(manager->IsWindowShown<AnimatedWindow>());
    EXPECT_EQ(events, (Strings{"destroyed:AnimatedWindow", "shown:AnimatedWindow"}));
    // Destroying the window also gave up its cached template, which is why the next show has to
    // load it again.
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
    // The animation task ends without calling onComplete. Registration waits only for the task, so
    // the window counts as shown, while the unlock and the caller's action hang on onComplete and
    // never come.
    const auto window = RunUntilDone(show, 60);
    EXPECT_TRUE(manager->IsWindowShown<AnimatedWindowB>());
    EXPECT_TRUE(window->IsLock());
    EXPECT_FALSE(completed);
}

TEST_F(WindowManagerTest, DestroyAndDestroyAll) {
    Start({{"WindowC", WindowTemplate("WindowC", R"({ "dontDestroy": true })")}});
    const auto a = Show<WindowA>();
    Show<WindowB>();
    Show<WindowC>();
    // A hidden window is still kept by the manager, so destroying all has to reach WindowB as well
    // as the shown WindowA.
    manager->HideWindow<WindowB>(false);
    TakeJournal();
    events.clear();

    manager->DestroyAllWindow({&Ostrel::TypeOf<JournalWindow>()});  // a base class spares nothing
    // WindowC is spared by its dontDestroy field and not by the list passed in.
    EXPECT_EQ(events, (Strings{"destroyed:WindowA", "destroyed:WindowB"}));
    EXPECT_TRUE(manager->GetWindow<WindowC>());
    EXPECT_FALSE(manager->GetWindow<WindowA>());
    EXPECT_EQ(TakeJournal(), Strings{});  // no hide step
    // The reference is checked only after a frame has passed, when the destroyed object is gone.
    Step();
    EXPECT_FALSE(a);

    Show<WindowA>();
    Show<WindowB>();
    events.clear();
    // Naming the exact class does spare a window: only WindowB goes.
    manager->DestroyAllWindow({&Ostrel::TypeOf<WindowA>()});
    EXPECT_EQ(events, (Strings{"destroyed:WindowB"}));
    EXPECT_TRUE(manager->GetWindow<WindowA>());

    log->Clear();
    manager->DestroyWindow<WindowB>();
    manager->ResetWindow<WindowB>();
    // The comparison covers the whole log, so each call on a missing window writes one line and
    // does nothing else.
    EXPECT_EQ(log->Texts(), (Strings{"the window is not exist, can't destroy it! window = WindowB",
                                     "the window is not exist, can't reset it! window = WindowB"}));
    manager->HideWindow<WindowA>(false);
    TakeJournal();
    manager->ResetWindow<WindowA>();  // hidden windows are reset too
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnResetWindow"}));

    // A window destroyed elsewhere is a dead entry: dropped without an event.
    Ostrel::DestroyImmediate(manager->GetWindow<WindowA>()->GetSceneObject());
    events.clear();
    manager->DestroyAllWindow();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(manager->GetWindow<WindowC>());
    // ... and a later show replaces the dead entry.
    EXPECT_TRUE(Show<WindowA>());
    EXPECT_TRUE(manager->GetWindow<WindowA>());
}

TEST_F(WindowManagerTest, CloseHideAndDestroyAndTheDelayedShow) {
    Start();
    const auto a = Show<WindowA>();
    TakeJournal();
    a->Close(false);
    EXPECT_TRUE(TakeJournal().empty());  // no hide step
    EXPECT_FALSE(manager->GetWindow<WindowA>());

    const auto b = Show<WindowB>();
    // WindowB has no exit animation, so closing it with the default argument takes it out of both
    // the shown and the kept windows within the call.
    b->Close();
    EXPECT_FALSE(manager->IsWindowShown<WindowB>());
    EXPECT_FALSE(manager->GetWindow<WindowB>());

    Show<WindowA>();
    events.clear();
    manager->HideWindowAndDestroy<WindowA>();
    // The hide happens in the call and the destroy one frame later, so the two events are checked
    // on either side of a step.
    EXPECT_EQ(events, (Strings{"hidden:WindowA"}));
    Step();
    EXPECT_EQ(events, (Strings{"hidden:WindowA", "destroyed:WindowA"}));
    manager->HideWindowAndDestroy<WindowB>();  // not shown: nothing is destroyed
    Step(2);
    EXPECT_EQ(events.size(), 2u);

    manager->ShowWindowDelay<WindowA>(-3);
    Step(5);  // no wait, then the template loads again
    EXPECT_TRUE(manager->IsWindowShown<WindowA>());
    // Twenty frames fall short of the half second and forty go past it, so the window must appear
    // in the second batch.
    manager->ShowWindowDelay<WindowB>(0.5f);
    Step(20);
    EXPECT_FALSE(manager->IsWindowShown<WindowB>());
    Step(20);
    EXPECT_TRUE(manager->IsWindowShown<WindowB>());

    // Routines of a destroyed manager stop with it.
    manager->ShowWindowDelay<WindowC>(0.1f);
    Ostrel::DestroyImmediate(manager->GetSceneObject());
    Step(20);
    EXPECT_FALSE(manager->IsWindowShown<WindowC>());
    EXPECT_FALSE(manager->GetWindow<WindowA>());  // the registries were emptied
}

TEST_F(WindowManagerTest, ButtonClickThroughTheEventSystemAndTheMask) {
    // The mask value 1 is what gives this window a background to click on. The button gets a fixed
    // size of 200 x 100 so that points on and off it can be worked out.
    Start({{"WindowA", WindowTemplate("WindowA", R"({ "mask": 1 })",
                                      R"([ { "name": "Ok", "ui": true, "components": [
                                                    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [200, 100] } },
                                                    { "type": "Ostrel.Image" }, { "type": "Ostrel.Button" } ] } ])")}});
    const auto window = Show<WindowA>();
    ASSERT_TRUE(window->HasColliderBg());
    EXPECT_EQ(window->GetTransform()->GetChild(0)->GetSceneObject()->Name(), "_WindowBg");
    Step();  // the start callback wires the buttons
    TakeJournal();
    // The middle of the 1080 x 1920 root. The centred button covers x 440 to 640 and y 910 to
    // 1010, so this click lands on it.
    Ostrel::Input::InjectMouseDown({540, 960});
    Ostrel::Input::InjectMouseUp({540, 960});
    Step();
    // The centred 800 x 800 window covers x 140 to 940 and y 560 to 1360, so (200, 700) hits its
    // mask and misses the button.
    Ostrel::Input::InjectMouseDown({200, 700});  // in the window, off the button
    Ostrel::Input::InjectMouseUp({200, 700});
    Step();
    // The top window notes this hook as frames pass, so the entries are removed to leave only the
    // clicks.
    std::erase(Journal(), "WindowA:OnInputKeyUpdate");
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnClickButton:Ok", "WindowA:OnClickBgMask"}));
    EXPECT_TRUE(manager->IsTouchingUI());
}

TEST(WindowRegistryTest, InsertionOrderReusesTheLatestFreedPlace) {
    Game::UI::Core::WindowRegistry<int, std::string> map;
    for (int k : {1, 2, 3, 4}) map.TryAdd(k, std::to_string(k));
    // A key already present is refused and keeps its place.
    EXPECT_FALSE(map.TryAdd(2, "again"));
    map.Remove(2);
    map.Remove(3);
    map.TryAdd(5, "5");  // takes 3's place, the latest freed
    map.TryAdd(6, "6");  // then 2's
    map.TryAdd(7, "7");
    std::vector<int> keys;
    for (const auto& [k, v] : map.Entries()) keys.push_back(k);
    // Removing 2 and 3 leaves 1, _, _, 4. Then 5 fills the third place, 6 the second, and 7 finds
    // no free place and goes to the end.
    EXPECT_EQ(keys, (std::vector<int>{1, 6, 5, 4, 7}));
    // Emptied in listed order, so 7's place is the last freed. If freed places were still reused,
    // 8 would take the fifth and 9 the fourth, and the list would read 9, 8.
    for (int k : keys) map.Remove(k);
    map.TryAdd(8, "8");
    map.TryAdd(9, "9");
    keys.clear();
    for (const auto& [k, v] : map.Entries()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{8, 9}));  // emptied: the order starts afresh
}

}  // namespace
