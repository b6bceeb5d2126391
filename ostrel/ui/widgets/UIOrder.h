#pragma once

#include <vector>

#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/ui/core/IRenderOrder.h"

// Draws the particle effects, nested canvases and sorting groups of a window at a depth
// derived from the window's canvas, on the sorting layer "UI". The depth tools call SetOrder
// whenever the window's canvas order changes.
class UIOrder : public Ostrel::Component, public Game::UI::IRenderOrder {
    OSTREL_OBJECT(UIOrder, Ostrel::Component)

public:
    UIOrder() = default;

    // The window canvas the order derives from; found and kept on first use when not set.
    mutable Ostrel::Ref<Ostrel::Canvas> _tarCanvas;
    // Offset above the window canvas's order.
    int addSortingOrder = 1;
    // Headroom reported for elements that keep their own order (expected within 0..this).
    int rawOrderMax = 10;
    // Order every element on this object and below it whose own object is active (also inside
    // an inactive window or holder), not only this object's.
    bool containChildren = false;
    // Add each element's own order (the one it had before it was first ordered).
    bool addByRaw = false;

    // _tarCanvas, searched for among the ancestors while none is found; may be none.
    Ostrel::Ref<Ostrel::Canvas> tarCanvas() const;

    // The order the elements receive (without addByRaw), or the highest one an element whose
    // own order is at most rawOrderMax can receive. Without a canvas, as if its order were 0.
    int sortingOrder() const override;
    void SetOrder() override;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

private:
    // The nearest ancestor of tar that is a window decides: its canvas, or none.
    void FindCanvas(const Ostrel::Ref<Ostrel::Transform>& tar) const;
    // The order for an element whose order is currentOrder now.
    int OrderFor(const Ostrel::Ref<Ostrel::Component>& element, int currentOrder, int canvasOrder);

    // Each element's own order, taken the first time it is ordered. Reflected, so that a copy of
    // an ordered hierarchy keeps its elements' own orders instead of taking the derived ones.
    std::vector<Ostrel::Ref<Ostrel::Component>> orderedElements;
    std::vector<int> ownOrders;
};
