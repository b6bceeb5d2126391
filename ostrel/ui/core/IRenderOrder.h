#pragma once

namespace Game::UI {

// UI elements inside a window that derive their own sorting order from the window's canvas.
class IRenderOrder {
public:
    virtual ~IRenderOrder() = default;
    virtual int sortingOrder() const = 0;
    // Re-derives and applies the element's sorting order from its window's canvas.
    virtual void SetOrder() = 0;
};

}  // namespace Game::UI
