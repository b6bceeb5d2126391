/*
 * Drives single windows by hand, without a manager, and checks what BaseWindow does at each step
 * of its life: the order of its own hooks and its listeners, the data they get, the lock and
 * showing flags, button routing and the icon punch. Hooks and listeners write to one shared
 * journal, and TakeJournal returns and empties it. Tests therefore call it once after setup to
 * drop the init entries, then compare only what the action under test added. Where the state
 * inside a hook matters, the two note-taking classes below record it instead of the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Text.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/ui/core/UiCoreFixture.h"
#include "ostrel/ui/core/UITools.h"

namespace Game::UI {
// Reads scaleUpCount for the tests. It stands in Game::UI because access granted to it by name
// there would not reach a type of the same name in the anonymous namespace below.
struct BaseWindowTestAccess {
    static int ScaleUpCount(const BaseWindow& window) { return window.scaleUpCount; }
};
}  // namespace Game::UI

using namespace UiCoreTest;
using Game::UI::UIWindowContextData;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Strings = std::vector<std::string>;

namespace {

// Builds one note as step:data:lock, for example "Show:show:locked". The lock is read at the
// moment of the call, so a note tells the state inside the hook, which may differ from the state
// once the step has returned. Null data reads "null" and a missing window reads "unlocked".
std::string Described(const char* step, const UIWindowContextData::Ptr& data, const Game::UI::BaseWindow* window) {
    return std::string(step) + ":" + (data ? data->name : "null") +
           (window != nullptr && window->IsLock() ? ":locked" : ":unlocked");
}

// Notes each of its window's steps with the data it was given and the window's lock.
class StateProbe : public Ostrel::Component, public Game::UI::IWindowListener {
    OSTREL_OBJECT(StateProbe, Ostrel::Component)

public:
    Strings notes;

    Ref<Game::UI::BaseWindow> window() const override { return window_; }
    void window(const Ref<Game::UI::BaseWindow>& value) override { window_ = value; }
    void OnWindowInit() override {}
    void OnWindowInitEnd() override {}
    void OnWindowBeforeShow(const UIWindowContextData::Ptr& d) override { Note("BeforeShow", d); }
    void OnWindowShow(const UIWindowContextData::Ptr& d) override { Note("Show", d); }
    void OnWindowAfterShow(const UIWindowContextData::Ptr& d) override { Note("AfterShow", d); }
    void OnWindowBeforeHide(const UIWindowContextData::Ptr& d) override { Note("BeforeHide", d); }
    void OnWindowHide(const UIWindowContextData::Ptr& d) override { Note("Hide", d); }
    void OnWindowAfterHide(const UIWindowContextData::Ptr& d) override { Note("AfterHide", d); }
    void OnWindowReset(const UIWindowContextData::Ptr& d) override { Note("Reset", d); }

protected:
    void OnDestroy() override { window_ = nullptr; }

private:
    void Note(const char* step, const UIWindowContextData::Ptr& d) {
        notes.push_back(Described(step, d, window_.Get()));
    }
    // Handed over by the window through the setter above. Until then it is null and notes would
    // read "unlocked" whatever the window's state.
    Ref<Game::UI::BaseWindow> window_;
};

// The same notes from the window's own hooks.
class DataWindow : public WindowA {
    OSTREL_OBJECT(DataWindow, WindowA)

public:
    Strings notes;

protected:
    // These replace WindowA's hooks without calling them, so the steps of a DataWindow leave notes
    // here and no WindowA entries in the journal.
    void OnBeforeShow(const UIWindowContextData::Ptr& d) override { Note("BeforeShow", d); }
    void OnShow(const UIWindowContextData::Ptr& d) override { Note("Show", d); }
    void OnAfterShow(const UIWindowContextData::Ptr& d) override { Note("AfterShow", d); }
    void OnBeforeHide(const UIWindowContextData::Ptr& d) override { Note("BeforeHide", d); }
    void OnHide(const UIWindowContextData::Ptr& d) override { Note("Hide", d); }
    void OnAfterHide(const UIWindowContextData::Ptr& d) override { Note("AfterHide", d); }
    void OnResetWindow(const UIWindowContextData::Ptr& d) override { Note("Reset", d); }

private:
    void Note(const char* step, const UIWindowContextData::Ptr& d) { notes.push_back(Described(step, d, this)); }
};

class BaseWindowTest : public UiCoreFixture {
protected:
    // A window object (with a canvas unless told otherwise) outside any manager.
    template <class W = WindowA>
    Ref<W> MakeWindow(bool canvas = true) {
        // The canvas goes on before the window component and well before Init, which looks for it.
        // Init is left to the caller so that children and listeners can be added first.
        auto object = SceneObject::CreateUI("window");
        if (canvas) object->AddComponent<Ostrel::Canvas>();
        return object->template AddComponent<W>();
    }
    // Init searches the window's hierarchy for listeners, so a child has to be attached before
    // Init to be found.
    static Ref<SceneObject> Child(const std::string& name, const Ref<SceneObject>& parent) {
        auto child = SceneObject::CreateUI(name);
        child->GetTransform()->SetParent(parent->GetTransform());
        return child;
    }
};

// Covers three cases of Init: without a canvas it logs an error, adds no raycaster and leaves the
// depth at 1; with a canvas it adds a raycaster with fixed settings; with a raycaster already
// present it uses that one unchanged.
TEST_F(BaseWindowTest, CheckComponentFindsOrAddsTheRaycaster) {
    auto bare = MakeWindow(false);
    bare->Init();
    EXPECT_TRUE(
        log->Contains("can not find Canvas on window, window = WindowA. you should add Canvas component on "
                      "window's template and enable overrideSorting!"));
    EXPECT_EQ(bare->MinPanelDepth(), 1);
    EXPECT_FALSE(bare->GetSceneObject()->GetComponent<Ostrel::GraphicRaycaster>());

    auto added = MakeWindow();
    added->Init();
    const auto raycaster = added->panelRaycaster();
    ASSERT_TRUE(raycaster);
    EXPECT_TRUE(raycaster->ignoreReversedGraphics);
    EXPECT_EQ(raycaster->blockingObjects, Ostrel::GraphicRaycaster::BlockingObjects::None);
    EXPECT_EQ(added->panelCanvas(), added->GetSceneObject()->GetComponent<Ostrel::Canvas>());

    auto kept = MakeWindow();
    auto own = kept->GetSceneObject()->AddComponent<Ostrel::GraphicRaycaster>();
    // Both settings are the opposite of what an added raycaster gets, so overwriting them would
    // show up below.
    own->ignoreReversedGraphics = false;
    own->blockingObjects = Ostrel::GraphicRaycaster::BlockingObjects::All;
    kept->Init();
    EXPECT_EQ(kept->panelRaycaster(), own);
    EXPECT_FALSE(own->ignoreReversedGraphics);
    EXPECT_EQ(kept->GetSceneObject()->GetComponents<Ostrel::GraphicRaycaster>().size(), 1u);
}

// The window's own hook runs first, then the listeners in depth-first order: the window object's
// own, then "deep" inside the inactive "hidden", then "later". Moving a child changes the expected
// order.
TEST_F(BaseWindowTest, ListenersInactiveOnesIncludedFollowTheWindowsHooks) {
    auto window = MakeWindow();
    auto hidden = Child("hidden", window->GetSceneObject());
    hidden->SetActive(false);
    auto deep = Child("deep", hidden);
    window->GetSceneObject()->AddComponent<JournalListener>()->tag = "own";
    deep->AddComponent<JournalListener>()->tag = "deep";
    Child("later", window->GetSceneObject())->AddComponent<JournalListener>()->tag = "later";

    window->Init();
    window->InitEnd();
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnInit", "own:OnWindowInit:window set", "deep:OnWindowInit:window set",
                                      "later:OnWindowInit:window set", "WindowA:OnInitEnd", "own:OnWindowInitEnd",
                                      "deep:OnWindowInitEnd", "later:OnWindowInitEnd"}));

    // The lock is held from the end of BeforeShow until AfterShow, and again from BeforeHide until
    // AfterHide, while the showing flag spans the whole sequence.
    const auto data = std::make_shared<UIWindowContextData>("d");
    window->BeforeShow(data);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_TRUE(window->IsLock());
    window->AfterShow(data);
    EXPECT_FALSE(window->IsLock());
    window->BeforeHide(data);
    EXPECT_TRUE(window->IsLock());
    window->AfterHide(data);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(window->IsLock());
    // Four steps with four entries each, one from the window's hook and three from the listeners,
    // make 16.
    EXPECT_EQ(TakeJournal().size(), 16u);
}

// BeforeShow and BeforeHide take the lock only after their hooks have run, and AfterShow and
// AfterHide release it before theirs. So the Before notes read "unlocked" although the window is
// locked once those calls return, and only Show and Hide see the lock.
TEST_F(BaseWindowTest, EveryStepHandsItsDataOnAndTheAfterStepsAreUnlockedInside) {
    auto window = MakeWindow<DataWindow>();
    auto probe = Child("probe", window->GetSceneObject())->AddComponent<StateProbe>();
    window->Init();
    const auto show = std::make_shared<UIWindowContextData>("show");
    const auto hide = std::make_shared<UIWindowContextData>("hide");
    window->BeforeShow(show);
    // With no manager to run the middle step, the test calls it itself between BeforeShow and
    // AfterShow.
    window->_Internal_OnShow(show);
    window->AfterShow(show);
    window->BeforeHide(hide);
    window->_Internal_OnHide(hide);
    window->AfterHide(hide);
    window->ResetWindow(std::make_shared<UIWindowContextData>("reset"));
    window->ResetWindow(nullptr);
    const Strings expected{"BeforeShow:show:unlocked", "Show:show:locked",   "AfterShow:show:unlocked",
                           "BeforeHide:hide:unlocked", "Hide:hide:locked",   "AfterHide:hide:unlocked",
                           "Reset:reset:unlocked",     "Reset:null:unlocked"};
    // Window and child listener must give identical lists, which shows that both get the same data
    // and see the same lock state in each step.
    EXPECT_EQ(window->notes, expected);
    EXPECT_EQ(probe->notes, expected);
}

// An exception from a hook or listener ends the notifications of that step but does not leave the
// window: its message is logged as an error and the step's flag changes still happen.
TEST_F(BaseWindowTest, ThrowingStepLogsTheMessageAndKeepsItsFlags) {
    auto window = MakeWindow();
    auto first = Child("first", window->GetSceneObject())->AddComponent<JournalListener>();
    first->tag = "first";
    first->throwOnBeforeShow = true;
    Child("second", window->GetSceneObject())->AddComponent<JournalListener>()->tag = "second";
    window->Init();
    TakeJournal();

    window->BeforeShow(nullptr);
    // "second" has no entry, because the exception from "first" ended the round before its turn.
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnBeforeShow", "first:OnWindowBeforeShow"}));
    EXPECT_EQ(log->Errors(), (Strings{"first refused"}));
    EXPECT_TRUE(window->IsShowing());
    EXPECT_TRUE(window->IsLock());

    // A throwing hook skips every listener of its step, the next step runs as usual.
    window->throwIn = "OnAfterShow";
    // Here the window's own hook throws, so no listener is reached, yet the lock is released. A
    // failing hook cannot leave the window locked.
    window->AfterShow(nullptr);
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnAfterShow"}));
    EXPECT_FALSE(window->IsLock());
    // The log still holds "first refused" from the earlier step, so only the last error is
    // compared.
    EXPECT_EQ(log->Errors().back(), "WindowA failed in OnAfterShow");
}

TEST_F(BaseWindowTest, ClickRouterHonoursLockMaskAndOnlyShow) {
    auto window = MakeWindow();
    auto button = Child("Ok", window->GetSceneObject())->AddComponent<Ostrel::Button>();
    auto hidden = Child("Hidden", window->GetSceneObject());
    auto hiddenButton = hidden->AddComponent<Ostrel::Button>();
    hidden->SetActive(false);
    window->Init();
    bool isNew = false;
    auto mask = Game::UI::Core::UITools::AddBgColliderToTarget(window->GetSceneObject(), true, isNew, 0.5f);
    // The mask's clicks reach the window only after it has been handed over here; HasColliderBg
    // reports true from then on.
    window->AfterAddBgMask(mask);
    ASSERT_TRUE(window->HasColliderBg());
    Step();  // the start callback wires every button present, inactive ones too
    TakeJournal();

    button->Click();
    mask->GetComponent<Ostrel::Button>()->Click();
    window->Lock();
    button->Click();
    mask->GetComponent<Ostrel::Button>()->Click();
    window->UnLock();
    hidden->SetActive(true);
    hiddenButton->Click();
    // Five clicks give three entries: the two made under the lock are dropped, not kept until
    // UnLock. The last entry shows that a button which was inactive at wiring time works once its
    // object is active.
    EXPECT_EQ(TakeJournal(),
              (Strings{"WindowA:OnClickButton:Ok", "WindowA:OnClickBgMask", "WindowA:OnClickButton:Hidden"}));
    EXPECT_EQ(mask->GetComponent<Ostrel::Button>()->transition, Ostrel::Button::Transition::None);
}

TEST_F(BaseWindowTest, OnlyShowWindowsRouteOnlyAddedButtons) {
    auto window = MakeWindow();
    window->onlyShow = true;
    auto wired = Child("Wired", window->GetSceneObject())->AddComponent<Ostrel::Button>();
    window->Init();
    // Lets the start callback run, so that the empty journal below proves it skipped the button
    // and not that wiring was still to come.
    Step();
    TakeJournal();
    wired->Click();
    EXPECT_TRUE(TakeJournal().empty());

    // Added buttons are routed with the object they have at click time; twice added, twice routed.
    auto added = Child("Added", window->GetSceneObject())->AddComponent<Ostrel::Button>();
    window->AddBtn(added);
    window->AddBtn(added);
    added->Click();
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnClickButton:Added", "WindowA:OnClickButton:Added"}));

    // A destroyed window routes nothing, and its buttons keep no listener of it.
    Ostrel::DestroyImmediate(window);
    // Only the window component was destroyed. The button's object lives on, so this click really
    // raises onClick and shows that nobody is listening.
    added->Click();
    EXPECT_EQ(TakeJournal(), (Strings{"WindowA:OnDestroyWindow"}));
    EXPECT_EQ(added->onClick.ListenerCount(), 0u);
}

// The first update runs without a key and calls only the input hook. The second runs after Escape
// was injected and a frame stepped, and calls the back hook before the input hook, hence three
// entries.
TEST_F(BaseWindowTest, EscapeRunsTheBackHookThenTheInputHook) {
    auto window = MakeWindow();
    window->InputKeyUpdate();
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    Step();
    window->InputKeyUpdate();
    EXPECT_EQ(TakeJournal(),
              (Strings{"WindowA:OnInputKeyUpdate", "WindowA:OnAndroidBackDown", "WindowA:OnInputKeyUpdate"}));
}

// Each call made while an earlier punch is still running raises the strength by one: the first
// call reads 2, the fourth reaches 5 and later ones stay there.
TEST_F(BaseWindowTest, ScaleUpIconStrengthRisesToFiveWhilePunchesOverlap) {
    auto window = MakeWindow();
    auto icon = Child("icon", window->GetSceneObject());
    auto text = Child("text", window->GetSceneObject())->AddComponent<Ostrel::Text>();
    std::vector<int> strengths;
    for (int i = 0; i < 6; ++i) {
        window->ScaleUpIcon(icon->GetTransform(), text);
        strengths.push_back(Game::UI::BaseWindowTestAccess::ScaleUpCount(*window));
        // Five frames are too few for the tweens to finish, so the next call overlaps this one.
        // The colour differing from white confirms that the flash is still running.
        Step(5);
        EXPECT_NE(text->Color(), Ostrel::Color::White()) << "flashing after call " << i;
    }
    EXPECT_EQ(strengths, (std::vector<int>{2, 3, 4, 5, 5, 5}));
    Step(120);  // both tweens over
    EXPECT_EQ(text->Color(), Ostrel::Color::White());
    EXPECT_EQ(icon->GetTransform()->LocalScale(), (Ostrel::Vector3{1, 1, 1}));
    // Once the punches are over the count starts again, so this call reads 2 as the very first one
    // did. Text colour and icon scale are also back at their starting values, without drift from
    // the six overlapping punches.
    window->ScaleUpIcon(icon->GetTransform(), text);
    EXPECT_EQ(Game::UI::BaseWindowTestAccess::ScaleUpCount(*window), 2);
}

}  // namespace
