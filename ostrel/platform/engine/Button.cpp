#include "ostrel/platform/engine/Button.h"

#include <algorithm>
#include <exception>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Button);

int ClickEvent::AddListener(Listener listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ClickEvent::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ClickEvent::Invoke() const {
    // A copy, so listeners may add or remove listeners (or destroy the button) while running.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) {
        if (!listener) continue;
        try {
            listener();
        } catch (...) {
            Player::ReportException(std::current_exception());
        }
    }
}

void Button::Click() {
    if (IsActiveAndEnabled() && interactable) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("interactable", interactable);
    visitor.Field("transition", transition);
}

}  // namespace Ostrel
