#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/ui/core/BaseWindow.h"

// Toasts above every window: two lists of items (normal and error), each under its own root.
// A toast takes the first hidden item of its root in child order (else a new copy of the
// root's first child, placed last), sets its text, plays its "Show" state and hides it again
// after 3000 ms of scaled time. Items are never destroyed or reordered; a list only grows.
//
// A toast hides only its own showing of an item: when the item was hidden meanwhile (by
// HideAllMessage) and taken by a later toast, the earlier toast's timer leaves it to the later.
//
// The window survives destroy-all, is never the top window and has no animation; it stays
// shown until something hides it.
class PopUpMessageWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(PopUpMessageWindow, Game::UI::BaseWindow)

public:
    PopUpMessageWindow() = default;

    Ostrel::Ref<Ostrel::Transform> normalRoot;
    Ostrel::Ref<Ostrel::Transform> errorRoot;

    // Shows the window (through the creating manager accessor), then the toast; the task ends
    // once the toast has appeared. No window, no toast.
    static Ostrel::Task<> ShowNormal(std::string text);
    static Ostrel::Task<> ShowError(std::string text);
    // A toast on this window, which must be showing (else the toast fails, with an error line).
    void ShowNormalMessage(std::string text);
    void ShowErrorMessage(std::string text);
    // Hides every visible toast of both lists at once; their timers still run out.
    static void HideAllMessage();

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty& property) override;
    void OnDestroy() override;

private:
    // One toast, running by itself; an exception ends it with an error line.
    Ostrel::Task<> ShowMessage(Ostrel::Ref<Ostrel::Transform> root, std::string text);
    // Counts the showings of an item, so that a toast knows whether the item is still its own.
    unsigned NextShowing(const Ostrel::Ref<Ostrel::SceneObject>& item);
    unsigned CurrentShowing(const Ostrel::Ref<Ostrel::SceneObject>& item) const;

    std::vector<std::pair<Ostrel::Ref<Ostrel::SceneObject>, unsigned>> showings_;
};
