/*
 * Runs each toast as a coroutine of its own that claims a child item of a root, waits, and hides
 * the item again. The static calls first have the manager show the window and then start the toast
 * on it; the instance calls start it directly. The toasts share showings_, a count per item, which
 * each compares after its wait to learn whether the item is still its own.
 */
#include "ostrel/ui/windows/PopUpMessageWindow.h"

#include <stdexcept>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Animator.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Text.h"
#include "ostrel/platform/tween/Tweens.h"
#include "ostrel/ui/core/UIManager.h"

OSTREL_REGISTER_TYPE(PopUpMessageWindow);

namespace {
constexpr int ToastMs = 3000;
}  // namespace

void PopUpMessageWindow::OnInitProperty(Game::UI::UIWindowProperty& property) {
    property.dontDestroy = true;
    property.allowBecomeTopWindow = false;
    property.windowType = Game::UI::UIWindowType::Top;
    property.bgMaskMode = Game::UI::UIWindowBgMaskMode::None;
}

void PopUpMessageWindow::OnDestroy() {
    BaseWindow::OnDestroy();
    // A toast still waiting then reads 0 from CurrentShowing, which matches no showing, since
    // counts start at 1; it leaves its item alone.
    showings_.clear();
}

Ostrel::Task<> PopUpMessageWindow::ShowNormal(std::string text) {
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) co_return;
    auto show = manager->ShowWindow<PopUpMessageWindow>();
    const auto window = co_await show;
    if (window) window->ShowMessage(window->normalRoot, std::move(text)).Forget();
}

Ostrel::Task<> PopUpMessageWindow::ShowError(std::string text) {
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) co_return;
    auto show = manager->ShowWindow<PopUpMessageWindow>();
    const auto window = co_await show;
    if (window) window->ShowMessage(window->errorRoot, std::move(text)).Forget();
}

void PopUpMessageWindow::ShowNormalMessage(std::string text) { ShowMessage(normalRoot, std::move(text)).Forget(); }

void PopUpMessageWindow::ShowErrorMessage(std::string text) { ShowMessage(errorRoot, std::move(text)).Forget(); }

// Root and text are taken by value because the coroutine outlives the caller's statement.
Ostrel::Task<> PopUpMessageWindow::ShowMessage(Ostrel::Ref<Ostrel::Transform> root, std::string text) {
    Ostrel::Ref<Ostrel::SceneObject> item;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        const auto child = root->GetChild(i)->GetSceneObject();
        // An inactive child counts as free; there is no other record of which items are in use.
        if (!child->ActiveSelf()) {
            item = child;
            break;
        }
    }
    if (!item) {
        if (root->ChildCount() == 0)
            throw std::runtime_error("toast root " + root->ObjectName() + " has no item to copy");
        // At this point the first child is itself a visible toast, so the copy starts with that
        // toast's text until SetText below replaces it.
        item = Ostrel::Instantiate(root->GetChild(0)->GetSceneObject(), root);
    }
    item->SetActive(true);
    // The number is taken before the wait. If toast A gets 1, HideAllMessage hides the item and
    // toast B takes it with 2, then A wakes, finds 2 instead of 1 and lets B's text stand.
    const unsigned showing = NextShowing(item);
    const auto label = item->GetComponentInChildren<Ostrel::Text>();
    if (!label) throw std::runtime_error("toast item " + item->Name() + " shows no text component");
    label->SetText(std::move(text));
    const auto animator = item->GetComponentInChildren<Ostrel::Animator>();
    if (!animator) throw std::runtime_error("toast item " + item->Name() + " shows no animator");
    animator->Play("Show", 0, 0);
    co_await Ostrel::Async::Delay(ToastMs);
    // The item may have been destroyed during the wait, so it is tested before its count is looked
    // up.
    if (item && CurrentShowing(item) == showing) item->SetActive(false);
}

void PopUpMessageWindow::HideAllMessage() {
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) return;
    const auto window = manager->GetWindow<PopUpMessageWindow>();
    if (!window) return;
    for (const auto& root : {window->normalRoot, window->errorRoot}) {
        if (!root) continue;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            const auto child = root->GetChild(i);
            if (!child->GetSceneObject()->ActiveSelf()) continue;
            Ostrel::Tweens::Kill(child);
            // The counts stay as they are: a timer that still owns its item merely deactivates an
            // inactive item.
            child->GetSceneObject()->SetActive(false);
        }
    }
}

unsigned PopUpMessageWindow::NextShowing(const Ostrel::Ref<Ostrel::SceneObject>& item) {
    // Bound by reference so that the increment lands in the stored pair. Items are reused, so the
    // list holds one entry per item, not per toast.
    for (auto& [object, count] : showings_) {
        if (object == item) return ++count;
    }
    showings_.emplace_back(item, 1u);
    return 1;
}

unsigned PopUpMessageWindow::CurrentShowing(const Ostrel::Ref<Ostrel::SceneObject>& item) const {
    for (const auto& [object, count] : showings_) {
        if (object == item) return count;
    }
    return 0;
}

void PopUpMessageWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("normalRoot", normalRoot);
    visitor.Field("errorRoot", errorRoot);
}
