// Toasts: the window, the items reused in child order, the 3000 ms display and the hide-all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Animator.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Text.h"
#include "tests/ui/windows/WindowsFixture.h"
#include "ostrel/ui/windows/PopUpMessageWindow.h"
#include "ostrel/ui/windows/TranslateSceneWindow.h"

namespace WindowsTest {
namespace {

// A toast is asked for through static calls on PopUpMessageWindow, which bring up the window by
// themselves; the tests then look it up through the manager and read the items under its two
// roots.
class ToastTest : public WindowsFixture {
protected:
    // Must run before the first toast, which needs both the manager and the template. With one
    // item per root, the default, a second toast shown at the same time has to copy that item.
    void Start(const std::string& normalItems = ToastItem("N0"), const std::string& errorItems = ToastItem("E0")) {
        MakeManager();
        AddTemplates({{"PopUpMessageWindow", ToastTemplate(normalItems, errorItems)}});
    }
    Ostrel::Ref<PopUpMessageWindow> Window() const { return manager->GetWindow<PopUpMessageWindow>(); }
    // The task ends once the toast is up, not when its 3000 ms are over, so a bound of 10 frames
    // is enough and the item is still visible on return.
    void Normal(const std::string& text) {
        auto toast = PopUpMessageWindow::ShowNormal(text);
        RunUntilDone(toast, 10);
    }
    // "name:text" of each item of a root in child order, visible ones only.
    static std::vector<std::string> Visible(const Ostrel::Ref<Ostrel::Transform>& root) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            const auto item = root->GetChild(i)->GetSceneObject();
            if (!item->ActiveSelf()) continue;
            shown.push_back(item->Name() + ":" + item->GetComponentInChildren<Ostrel::Text>()->GetText());
        }
        return shown;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(ToastTest, FirstToastShowsTheWindowAndLastsThreeSeconds) {
    Start();
    Normal("hello");
    const auto window = Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(manager->IsWindowShown<PopUpMessageWindow>());
    const auto& property = window->WindowProperty();
    EXPECT_EQ(property.windowType, Game::UI::UIWindowType::Top);
    EXPECT_EQ(property.bgMaskMode, Game::UI::UIWindowBgMaskMode::None);
    EXPECT_TRUE(property.dontDestroy);
    EXPECT_FALSE(property.allowBecomeTopWindow);
    EXPECT_EQ(Visible(window->normalRoot), Strings{"N0:hello"});
    const auto animator = window->normalRoot->GetChild(0)->GetSceneObject()->GetComponent<Ostrel::Animator>();
    EXPECT_EQ(animator->CurrentState(), "Show");
    // The two checks bracket the end of the display: two frames before the computed count the item
    // is still there, one frame past it (-2 + 3) it is gone.
    Step(Frames(3000) - 2);
    EXPECT_EQ(Visible(window->normalRoot).size(), 1u);
    Step(3);
    EXPECT_TRUE(Visible(window->normalRoot).empty());
    EXPECT_TRUE(window->IsShowing());  // nothing in the window hides it

    // dontDestroy keeps the window through this call, and as allowBecomeTopWindow is false it does
    // not count as the top window even when it is the one left.
    manager->DestroyAllWindow();
    EXPECT_TRUE(Window());
    EXPECT_FALSE(manager->GetCurrentTopWindow());
}

TEST_F(ToastTest, ItemsAreCopiedWhenAllAreTakenAndReusedInChildOrder) {
    Start();
    Normal("one");
    Step(30);
    Normal("two");
    const auto root = Window()->normalRoot;
    ASSERT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(Visible(root), (Strings{"N0:one", "N0:two"}));  // the copy is placed last
    Step(Frames(3000) + 40);
    EXPECT_TRUE(Visible(root).empty());
    // With both items free the search starts again at child 0, and the next toast takes child 1
    // while child 0 is still busy; no third item is made.
    Normal("three");
    EXPECT_EQ(root->GetChild(0)->GetSceneObject()->ActiveSelf(), true);
    EXPECT_EQ(root->GetChild(1)->GetSceneObject()->ActiveSelf(), false);
    Normal("four");
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(Visible(root), (Strings{"N0:three", "N0:four"}));
    // Errors use their own list only.
    auto error = PopUpMessageWindow::ShowError("bad");
    RunUntilDone(error, 10);
    EXPECT_EQ(Visible(Window()->errorRoot), Strings{"E0:bad"});
    EXPECT_EQ(root->ChildCount(), 2u);
}

// The times are: first toast at 0 s, hide-all at 1 s, second toast at 2 s on the same item. The
// first wait still ends at 3 s, and a timer that hid its item without asking who holds it now
// would cut the second toast short, which is due to last until 5 s.
TEST_F(ToastTest, AnEarlierToastsTimerLeavesAnItemALaterToastTook) {
    Start();
    Normal("first");
    const auto root = Window()->normalRoot;
    Step(Frames(1000));
    PopUpMessageWindow::HideAllMessage();
    EXPECT_TRUE(Visible(root).empty());
    Step(Frames(1000));
    Normal("second");
    ASSERT_EQ(root->ChildCount(), 1u);  // the hidden item is reused
    Step(Frames(1000) + 5);             // the first toast's wait ends here
    EXPECT_EQ(Visible(root), Strings{"N0:second"});
    Step(Frames(2000));
    EXPECT_TRUE(Visible(root).empty());  // its own wait, at 5 s
}

TEST_F(ToastTest, HideAllWithNothingToHideAndWithoutAWindow) {
    MakeManager();
    PopUpMessageWindow::HideAllMessage();  // no window: nothing happens
    AddTemplates({{"PopUpMessageWindow", ToastTemplate(ToastItem("N0") + "," + ToastItem("N1"), ToastItem("E0"))}});
    Normal("x");
    Step(Frames(3000) + 5);
    PopUpMessageWindow::HideAllMessage();
    EXPECT_EQ(Window()->normalRoot->ChildCount(), 2u);
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(ToastTest, ABrokenItemEndsThatToastWithALine) {
    Start(R"({ "name": "Bare", "ui": true, "activeSelf": false })", "");
    Normal("no text");
    EXPECT_EQ(log->Errors(), Strings{"toast item Bare shows no text component"});
    auto error = PopUpMessageWindow::ShowError("no item");
    RunUntilDone(error, 10);
    Step();
    EXPECT_EQ(log->Errors().back(), "toast root Error has no item to copy");
}

TEST_F(ToastTest, AToastOnAHiddenWindowFails) {
    Start();
    Normal("shown");
    manager->HideWindow<PopUpMessageWindow>(false);
    // Clearing first leaves only lines from the call below. ToastItem gives N0 a Text, yet the
    // line reports none, which is how a toast on a hidden window ends.
    log->Clear();
    Window()->ShowNormalMessage("hidden");
    EXPECT_EQ(log->Errors(), Strings{"toast item N0 shows no text component"});
}

TEST_F(ToastTest, TheLaterShownOfToastsAndCoverLiesAbove) {
    Start();
    AddTemplates({{"TranslateSceneWindow", CoverTemplate()}});
    Normal("under the cover");
    // Both windows are of the Top type, so the order of showing decides their depth, and a further
    // toast on a window already up does not lift it.
    auto cover = manager->ShowTranslateWindow({0, 0}, false, nullptr);
    Step(60);
    const auto transition = manager->GetWindow<Game::UI::TranslateSceneWindow>();
    ASSERT_TRUE(transition);
    EXPECT_GT(transition->MinPanelDepth(), Window()->MinPanelDepth());
    Normal("still under");  // already showing: it keeps its depth
    EXPECT_GT(transition->MinPanelDepth(), Window()->MinPanelDepth());
    EXPECT_EQ(manager->GetCurrentTopWindow(), transition);  // never the toasts
}

}  // namespace
}  // namespace WindowsTest
