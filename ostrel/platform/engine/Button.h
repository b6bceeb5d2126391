#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/PointerHandlers.h"

namespace Ostrel {

// Listeners of a click, run in the order they were added.
class ClickEvent {
public:
    using Listener = std::function<void()>;

    // Answers an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    // Runs the listeners present when it starts; one that throws is reported and the rest still run.
    void Invoke() const;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

// A clickable UI element; the event system clicks it through IPointerClickHandler.
class Button : public Component, public IPointerClickHandler {
    OSTREL_OBJECT(Button, Component)

public:
    // How the button shows its states; stored only, nothing here draws.
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    friend constexpr bool IsEnumValue(Transition t) { return t >= Transition::None && t <= Transition::Animation; }

    Button() = default;

    // A click from code: raises onClick when active, enabled and interactable.
    void Click();
    void OnPointerClick(PointerEventData& eventData) override;

    ClickEvent onClick;
    bool interactable = true;
    Transition transition = Transition::ColorTint;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
