#include "ostrel/ui/widgets/UIOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/ParticleSystemRenderer.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/SortingGroup.h"
#include "ostrel/ui/core/BaseWindow.h"

OSTREL_REGISTER_TYPE(UIOrder);

namespace {

const std::string uiSortingLayer = "UI";

// Sums of template numbers stay inside the int range instead of overflowing.
int SaturatingSum(std::int64_t a, std::int64_t b, std::int64_t c = 0) {
    const std::int64_t sum = a + b + c;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Ostrel::Ref<Ostrel::Canvas> UIOrder::tarCanvas() const {
    if (!_tarCanvas) FindCanvas(GetTransform());
    return _tarCanvas;
}

void UIOrder::FindCanvas(const Ostrel::Ref<Ostrel::Transform>& tar) const {
    if (!tar) return;
    for (auto parent = tar->Parent(); parent; parent = parent->Parent()) {
        if (parent->GetComponent<Game::UI::BaseWindow>()) {
            _tarCanvas = parent->GetComponent<Ostrel::Canvas>();
            return;
        }
    }
}

int UIOrder::sortingOrder() const {
    // A misplaced component answers its own offset rather than failing, so that one of them
    // cannot break the depth of every later window of its layer.
    const auto canvas = tarCanvas();
    const int canvasOrder = canvas ? canvas->sortingOrder : 0;
    return SaturatingSum(canvasOrder, addSortingOrder, addByRaw ? rawOrderMax : 0);
}

int UIOrder::OrderFor(const Ostrel::Ref<Ostrel::Component>& element, int currentOrder, int canvasOrder) {
    const auto known = std::find(orderedElements.begin(), orderedElements.end(), element);
    int own = currentOrder;
    if (known != orderedElements.end()) {
        own = ownOrders[static_cast<std::size_t>(known - orderedElements.begin())];
    } else {
        orderedElements.push_back(element);
        ownOrders.push_back(currentOrder);
    }
    return SaturatingSum(canvasOrder, addSortingOrder, addByRaw ? own : 0);
}

void UIOrder::SetOrder() {
    const auto canvas = tarCanvas();
    if (!canvas) {
        Debugger::Log("tarCanvas null");
        return;
    }
    const int canvasOrder = canvas->sortingOrder;
    // Keep the lists paired (a template may give them unequal lengths) and forget destroyed elements.
    ownOrders.resize(orderedElements.size());
    for (std::size_t i = orderedElements.size(); i-- > 0;) {
        if (orderedElements[i]) continue;
        orderedElements.erase(orderedElements.begin() + static_cast<std::ptrdiff_t>(i));
        ownOrders.erase(ownOrders.begin() + static_cast<std::ptrdiff_t>(i));
    }
    auto orderRenderer = [&](const Ostrel::Ref<Ostrel::ParticleSystemRenderer>& renderer) {
        renderer->sortingOrder = OrderFor(renderer, renderer->sortingOrder, canvasOrder);
        renderer->sortingLayerName = uiSortingLayer;
    };
    auto orderCanvas = [&](const Ostrel::Ref<Ostrel::Canvas>& nested) {
        nested->overrideSorting = true;
        nested->sortingLayerName = uiSortingLayer;
        nested->sortingOrder = OrderFor(nested, nested->sortingOrder, canvasOrder);
    };
    auto orderGroup = [&](const Ostrel::Ref<Ostrel::SortingGroup>& group) {
        group->sortingLayerName = uiSortingLayer;
        group->sortingOrder = OrderFor(group, group->sortingOrder, canvasOrder);
    };

    const auto object = GetSceneObject();
    if (containChildren) {
        // Each element by its own object's active flag, not by being active in the hierarchy:
        // a hidden window is given its new depth before it is activated, and its elements
        // follow; an element switched off itself keeps its order.
        const auto ownFlagOn = [](const auto& element) { return element->GetSceneObject()->ActiveSelf(); };
        for (const auto& renderer : object->GetComponentsInChildren<Ostrel::ParticleSystemRenderer>(true)) {
            if (ownFlagOn(renderer)) orderRenderer(renderer);
        }
        for (const auto& nested : object->GetComponentsInChildren<Ostrel::Canvas>(true)) {
            if (ownFlagOn(nested)) orderCanvas(nested);
        }
        for (const auto& group : object->GetComponentsInChildren<Ostrel::SortingGroup>(true)) {
            if (ownFlagOn(group)) orderGroup(group);
        }
        return;
    }
    if (const auto renderer = object->GetComponent<Ostrel::ParticleSystemRenderer>()) orderRenderer(renderer);
    if (const auto nested = object->GetComponent<Ostrel::Canvas>()) orderCanvas(nested);
    if (const auto group = object->GetComponent<Ostrel::SortingGroup>()) orderGroup(group);
}

void UIOrder::Reflect(Ostrel::FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("_tarCanvas", _tarCanvas);
    visitor.Field("addSortingOrder", addSortingOrder);
    visitor.Field("rawOrderMax", rawOrderMax);
    visitor.Field("containChildren", containChildren);
    visitor.Field("addByRaw", addByRaw);
    visitor.Field("orderedElements", orderedElements);
    visitor.Field("ownOrders", ownOrders);
}
