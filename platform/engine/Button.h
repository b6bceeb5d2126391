#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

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

// A clickable UI element.
class Button : public Component {
    OSTREL_OBJECT(Button, Component)

public:
    Button() = default;

    // A click from the pointer: raises onClick when active, enabled and interactable.
    void Click();

    ClickEvent onClick;
    bool interactable = true;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
