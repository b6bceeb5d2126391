#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IRenderOrder.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/core/IWindowListener.h"
#include "ostrel/ui/core/UIManager.h"

namespace UiCoreTest {

// What the test windows and listeners did, in order.
std::vector<std::string>& Journal();

// A window that notes its hooks and takes its property from fields a template sets; it can be
// told to throw from one hook.
class JournalWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(JournalWindow, Game::UI::BaseWindow)

public:
    int layer = 100;
    int mask = 0;
    float maskAlpha = 0.8f;
    bool dontDestroy = false;
    bool allowTop = true;
    bool onlyShow = false;
    std::string throwIn;

    void Reflect(Ostrel::FieldVisitor& v) override;

    // The steps the manager drives, open to the tests.
    using BaseWindow::_Internal_OnHide;
    using BaseWindow::_Internal_OnShow;
    using BaseWindow::AddBtn;
    using BaseWindow::AfterAddBgMask;
    using BaseWindow::AfterHide;
    using BaseWindow::AfterShow;
    using BaseWindow::BeforeHide;
    using BaseWindow::BeforeShow;
    using BaseWindow::Init;
    using BaseWindow::InitEnd;
    using BaseWindow::InputKeyUpdate;
    using BaseWindow::ResetWindow;
    using BaseWindow::ScaleUpIcon;

protected:
    void Note(const std::string& what) const;
    bool IsOnlyShow() const override { return onlyShow; }
    void OnInitProperty(Game::UI::UIWindowProperty& p) override;
    void OnInit() override { Note("OnInit"); }
    void OnInitEnd() override { Note("OnInitEnd"); }
    void OnAddBgMask(const Ostrel::Ref<Ostrel::SceneObject>&) override { Note("OnAddBgMask"); }
    void OnBeforeShow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnBeforeShow"); }
    void OnShow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnShow"); }
    void OnAfterShow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnAfterShow"); }
    void OnBeforeHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnBeforeHide"); }
    void OnHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnHide"); }
    void OnAfterHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnAfterHide"); }
    void OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go) override;
    void OnClickBgMask() override { Note("OnClickBgMask"); }
    void OnResetWindow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnResetWindow"); }
    void OnInputKeyUpdate() override { Note("OnInputKeyUpdate"); }
    void OnAndroidBackDown() override { Note("OnAndroidBackDown"); }
    void OnDestroyWindow() override { Note("OnDestroyWindow"); }
};

class WindowA : public JournalWindow {
    OSTREL_OBJECT(WindowA, JournalWindow)
};
class WindowB : public JournalWindow {
    OSTREL_OBJECT(WindowB, JournalWindow)
};
class WindowC : public JournalWindow {
    OSTREL_OBJECT(WindowC, JournalWindow)
};
// Carried by a template keyed by its base class's name.
class SubWindowA : public WindowA {
    OSTREL_OBJECT(SubWindowA, WindowA)
};

// Enter and exit animations that wait enterMs / exitMs of scaled time, then run the
// completion action (or never run it, when told so; or, for the exit, exitLateMs after its
// task has ended, as a fade that outlasts its wait does).
class AnimatedWindow : public JournalWindow, public Game::UI::IWindowAnimation {
    OSTREL_OBJECT(AnimatedWindow, JournalWindow)

public:
    int enterMs = 100;
    int exitMs = 100;
    int exitLateMs = 0;
    bool skipCompletion = false;
    void Reflect(Ostrel::FieldVisitor& v) override;

    Ostrel::Task<> EnterAnimation(Game::UI::UIWindowContextData::Ptr showData,
                                  std::function<void()> onComplete) override;
    Ostrel::Task<> ExitAnimation(Game::UI::UIWindowContextData::Ptr hideData,
                                 std::function<void()> onComplete) override;
};
class AnimatedWindowB : public AnimatedWindow {
    OSTREL_OBJECT(AnimatedWindowB, AnimatedWindow)
};

// A listener that notes its callbacks with its tag.
class JournalListener : public Ostrel::Component, public Game::UI::IWindowListener {
    OSTREL_OBJECT(JournalListener, Ostrel::Component)

public:
    std::string tag = "L";
    bool throwOnBeforeShow = false;
    void Reflect(Ostrel::FieldVisitor& v) override;

    Ostrel::Ref<Game::UI::BaseWindow> window() const override { return window_; }
    void window(const Ostrel::Ref<Game::UI::BaseWindow>& value) override { window_ = value; }
    void OnWindowInit() override;
    void OnWindowInitEnd() override { Note("OnWindowInitEnd"); }
    void OnWindowBeforeShow(const Game::UI::UIWindowContextData::Ptr&) override;
    void OnWindowShow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowShow"); }
    void OnWindowAfterShow(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowAfterShow"); }
    void OnWindowBeforeHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowBeforeHide"); }
    void OnWindowHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowHide"); }
    void OnWindowAfterHide(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowAfterHide"); }
    void OnWindowReset(const Game::UI::UIWindowContextData::Ptr&) override { Note("OnWindowReset"); }

protected:
    void OnDestroy() override { window_ = nullptr; }

private:
    void Note(const std::string& what) const { Journal().push_back(tag + ":" + what); }
    Ostrel::Ref<Game::UI::BaseWindow> window_;
};

// A render-order element with a settable order that notes SetOrder.
class OrderProbe : public Ostrel::Component, public Game::UI::IRenderOrder {
    OSTREL_OBJECT(OrderProbe, Ostrel::Component)

public:
    int order = 0;
    void Reflect(Ostrel::FieldVisitor& v) override;
    int sortingOrder() const override { return order; }
    void SetOrder() override { Journal().push_back(ObjectName() + ":SetOrder"); }
};

// A fresh player with a UI root: root canvas (1080 x 1920 design), event system and manager;
// window templates are registered in memory.
class UiCoreFixture : public Ostrel::Testing::PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the manager on the UI root; with existing windows placed under the root first.
    void MakeManager(bool withRootCanvas = true);
    // Registers templates (key -> template text) as content.
    void AddTemplates(const std::map<std::string, std::string>& templates);
    // A window template: a UI object with a canvas and the window component, plus children.
    static std::string WindowTemplate(const std::string& type, const std::string& fields = "{}",
                                      const std::string& children = "[]");

    template <class W>
    Ostrel::Ref<W> Show(bool animate = true) {
        auto task = manager->ShowWindow<W>(animate);
        return RunUntilDone(task, 600);
    }
    std::vector<std::string> TakeJournal();

    Ostrel::Ref<Ostrel::SceneObject> uiRoot;
    Ostrel::Ref<Game::UI::UIManager> manager;
};

}  // namespace UiCoreTest
