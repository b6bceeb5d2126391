#pragma once

#include "ostrel/platform/engine/Graphic.h"

namespace Game::UI::Util {

// A graphic that draws nothing yet still catches pointer hits where raycast targeting is on.
class EmptyImage : public Ostrel::Graphic {
    OSTREL_OBJECT(EmptyImage, Ostrel::Graphic)

public:
    EmptyImage() = default;

protected:
    void OnPopulateMesh(Ostrel::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace Game::UI::Util
