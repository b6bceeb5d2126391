#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/core/UIManager.h"
#include "ostrel/ui/windows/FadeInOutWindow.h"
#include "ostrel/ui/windows/MoveInOutWindow.h"
#include "ostrel/ui/windows/PopupScaleWindow.h"
#include "ostrel/ui/windows/ScaleFadeOutWindow.h"

namespace WindowsTest {

// Concrete windows of the abstract bases, as the play logic derives them.
class FadeWindow : public FadeInOutWindow {
    OSTREL_OBJECT(FadeWindow, FadeInOutWindow)
protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
class GrowWindow : public Game::UI::ScaleFadeOutWindow {
    OSTREL_OBJECT(GrowWindow, Game::UI::ScaleFadeOutWindow)
protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
class SlideWindow : public MoveInOutWindow {
    OSTREL_OBJECT(SlideWindow, MoveInOutWindow)
protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
class PopWindow : public Game::UI::PopupScaleWindow {
    OSTREL_OBJECT(PopWindow, Game::UI::PopupScaleWindow)
public:
    using PopupScaleWindow::an;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
// A pop-up with a transparent background mask.
class MaskedPopWindow : public PopWindow {
    OSTREL_OBJECT(MaskedPopWindow, PopWindow)
protected:
    void OnInitProperty(Game::UI::UIWindowProperty& property) override {
        property.bgMaskMode = Game::UI::UIWindowBgMaskMode::Normal;
    }
};

// When a completion action ran (frames after the animation began, -1 for never) and how often,
// and when the animation's task completed (0: inside the call).
struct Timing {
    int completionFrame = -1;
    int completions = 0;
    int taskFrame = -1;
};

// A fresh player (1/60 s frames) with a UI root, an event system and the window manager.
class WindowsFixture : public Ostrel::Testing::PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void MakeManager();
    // Registers templates (key -> template text) as content and loads them ahead.
    void AddTemplates(const std::map<std::string, std::string>& templates);

    // A window component on a new UI object under the UI root, outside the manager.
    template <class W>
    Ostrel::Ref<W> MakeWindow() {
        const auto object = Ostrel::SceneObject::CreateUI(Ostrel::TypeOf<W>().shortName);
        object->GetTransform()->SetParent(uiRoot->GetTransform(), false);
        return object->template AddComponent<W>();
    }

    // Starts an animation with a counting completion action and steps frames until both the
    // task and the action are done (or maxFrames), then settleFrames more.
    Timing Measure(const std::function<Ostrel::Task<>(std::function<void()>)>& start, int maxFrames = 400,
                   int settleFrames = 30);

    Ostrel::Ref<Ostrel::SceneObject> uiRoot;
    Ostrel::Ref<Game::UI::UIManager> manager;
};

// Frames of 1/60 s in a number of milliseconds.
inline int Frames(int milliseconds) { return milliseconds * 60 / 1000; }

// The transition cover's template, its image "Cover" referenced by the given fields.
std::string CoverTemplate(const std::string& fields = R"({ "ima": { "ref": 7 } })");
// A toast item (inactive, a text and an animator with "Show") and the toast window's template
// with the given items under its two roots.
std::string ToastItem(const std::string& name);
std::string ToastTemplate(const std::string& normalItems, const std::string& errorItems);

}  // namespace WindowsTest
