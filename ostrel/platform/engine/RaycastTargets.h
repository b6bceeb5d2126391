#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// One graphic under a screen point, as the hit test found it.
struct RaycastResult {
    Ref<Graphic> graphic;
    Ref<SceneObject> gameObject;
    int sortingOrder = 0;
    int depth = 0;  // place in hierarchy order: a larger depth is drawn later

    explicit operator bool() const { return static_cast<bool>(gameObject); }
};

// The pointer targets of the loaded scenes at one moment: every live, raycast-target graphic
// whose nearest canvas carries a live graphic raycaster, with its rectangle in screen pixels.
// Collected once (the event system does so once per frame with pointer events), then hit
// tested per pointer: the highest canvas sorting order wins, and within one order the
// graphic drawn last (latest in hierarchy order) wins.
class RaycastTargets {
public:
    void Collect();
    void Clear();
    // The topmost target under the screen point; none when nothing is hit.
    RaycastResult HitTest(Vector2 screenPosition) const;
    std::size_t Count() const { return entries_.size(); }

private:
    struct Context;
    struct Bounds {
        float xMin, yMin, xMax, yMax;
    };
    struct Entry {
        Ref<Graphic> graphic;
        std::array<Vector2, 4> corners;  // lower-left, upper-left, upper-right, lower-right
        bool axisAligned;
        int sortingOrder;
        int depth;
    };

    void Visit(const SceneObject& object, Context context);
    void AddGraphic(const Ref<Graphic>& graphic, const Context& context);

    // Topmost first; parallel lists so the hit test walks plain rectangles.
    std::vector<Bounds> bounds_;
    std::vector<Entry> entries_;
    int nextDepth_ = 0;
};

}  // namespace Ostrel
