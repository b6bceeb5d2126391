/*
 * Takes a snapshot of the clickable graphics and answers point queries from it. Collect walks each
 * scene depth first through Visit, which passes a Context down the tree and has AddGraphic record
 * a screen quad for each eligible graphic; Collect then sorts the entries and derives their
 * bounds. HitTest uses one index for bounds_ and entries_, so both lists must keep the same order
 * and length. A graphic that moves after Collect is still hit at its old place until the next
 * Collect.
 */
#include "ostrel/platform/engine/RaycastTargets.h"

#include <algorithm>
#include <numeric>

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Transform.h"

namespace Ostrel {

// What an object inherits from its ancestors. It travels by value, so a canvas or group affects
// its own object and the descendants, never siblings.
struct RaycastTargets::Context {
    const Canvas* canvas = nullptr;
    const Camera* camera = nullptr;  // the root canvas's camera when it draws through one
    const GraphicRaycaster* raycaster = nullptr;
    int sortingOrder = 0;
    // Once set it stays set for the whole subtree; a group further down cannot lift it.
    bool blocked = false;
};

namespace {

float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Inside a convex quad given in either winding.
bool QuadContains(const std::array<Vector2, 4>& q, Vector2 p) {
    // Inside means that p is on the same side of all four edges; a point on an edge gives 0 and
    // still counts. For the square (0,0), (0,2), (2,2), (2,0), the point (1,1) gives -2 four
    // times, while (3,1) gives -6 and +2 and is outside.
    bool negative = false, positive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const float c = Cross(q[i], q[(i + 1) % 4], p);
        negative = negative || c < 0;
        positive = positive || c > 0;
    }
    return !(negative && positive);
}

// The component as a T, by its type record: cheaper than a dynamic cast, and collecting visits
// every component of the UI.
template <class T>
T* As(Component* component) {
    return component->GetType().IsA(TypeOf<T>()) ? static_cast<T*>(component) : nullptr;
}

Vector2 ToScreen(const Camera* camera, Vector3 world) {
    if (camera != nullptr) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    return {world.x, world.y};
}

}  // namespace

void RaycastTargets::Clear() {
    bounds_.clear();
    entries_.clear();
    nextDepth_ = 0;
}

void RaycastTargets::Collect() {
    Clear();
    for (const auto& scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->RootObjects()) {
            if (root) Visit(*root, Context{});
        }
    }
    // Sorts indices so that each entry is moved only once. Depths are unique within a collection,
    // so no ties remain: order 0 depth 0, order 5 depth 1 and order 0 depth 2 end up as depths 1,
    // 2, 0.
    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder > y.sortingOrder;
        return x.depth > y.depth;
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries_.size());
    bounds_.reserve(entries_.size());
    for (const std::size_t i : order) {
        Entry& e = entries_[i];
        Bounds b{e.corners[0].x, e.corners[0].y, e.corners[0].x, e.corners[0].y};
        for (const Vector2& c : e.corners) {
            b.xMin = std::min(b.xMin, c.x);
            b.yMin = std::min(b.yMin, c.y);
            b.xMax = std::max(b.xMax, c.x);
            b.yMax = std::max(b.yMax, c.y);
        }
        bounds_.push_back(b);
        sorted.push_back(std::move(e));
    }
    entries_ = std::move(sorted);
}

// An inactive or destroyed object ends the walk for its whole subtree. Canvas, raycaster and group
// are settled over all components before any graphic is added, so a graphic listed ahead of its
// canvas is still handled under that canvas.
void RaycastTargets::Visit(const SceneObject& object, Context context) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    const auto& components = object.Components();
    for (const auto& c : components) {
        if (c->IsDestroyed()) continue;
        if (const auto* canvas = As<Canvas>(c.get()); canvas != nullptr && canvas->Enabled()) {
            // A nested canvas with sortingOrder 10 under a root with 0 keeps 0 unless it overrides
            // sorting.
            const bool ownOrder = context.canvas == nullptr || canvas->overrideSorting;
            context.sortingOrder = ownOrder ? canvas->sortingOrder : context.sortingOrder;
            // Only the outermost canvas picks the camera; nested ones draw through the same one.
            if (context.canvas == nullptr) {
                const bool throughCamera = canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay;
                context.camera = throughCamera ? canvas->worldCamera.Get() : nullptr;
            }
            context.canvas = canvas;
            // The parent's raycaster does not reach into a nested canvas: without a live one of
            // its own, its graphics are no targets.
            context.raycaster = nullptr;
            for (const auto& other : components) {
                const auto* raycaster = As<GraphicRaycaster>(other.get());
                if (raycaster != nullptr && !raycaster->IsDestroyed() && raycaster->IsActiveAndEnabled()) {
                    context.raycaster = raycaster;
                }
            }
        } else if (const auto* group = As<CanvasGroup>(c.get());
                   group != nullptr && group->Enabled() && !group->blocksRaycasts) {
            context.blocked = true;
        }
    }
    if (context.raycaster != nullptr && !context.blocked) {
        for (const auto& c : components) {
            if (auto* graphic = As<Graphic>(c.get())) {
                if (!graphic->IsDestroyed() && graphic->IsActiveAndEnabled() && graphic->raycastTarget) {
                    AddGraphic(Ref<Graphic>::From(graphic), context);
                }
            }
        }
    }
    const auto transform = object.GetTransform();
    // Children are visited even if nothing was added here, since a canvas with a raycaster may sit
    // further down.
    for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
        if (const auto child = transform->GetChild(i)) Visit(*child->GetSceneObject(), context);
    }
}

void RaycastTargets::AddGraphic(const Ref<Graphic>& graphic, const Context& context) {
    const auto rect = graphic->GetRectTransform();
    if (!rect) return;
    const Quaternion rotation = rect->Rotation();
    // Turned 180 degrees about y, the forward vector becomes (0, 0, -1) and the graphic is skipped
    // before it uses up a depth number.
    if (context.raycaster->ignoreReversedGraphics && (rotation * Vector3{0, 0, 1}).z < 0) return;
    const auto world = rect->WorldCorners();
    Entry entry{graphic, {}, true, context.sortingOrder, nextDepth_++};
    for (std::size_t i = 0; i < 4; ++i) entry.corners[i] = ToScreen(context.camera, world[i]);
    const auto& q = entry.corners;
    // Exact comparison is enough: a rectangle that fails it, through rounding or a quarter turn,
    // merely goes through the quad test as well. For one that passes, the bounds are the rectangle
    // itself.
    entry.axisAligned = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[3].y && q[1].y == q[2].y;
    entries_.push_back(std::move(entry));
}

RaycastResult RaycastTargets::HitTest(Vector2 p) const {
    const std::size_t count = bounds_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds& b = bounds_[i];
        // The right and top edges are excluded, so of two rectangles spanning 0 to 100 and 100 to
        // 200, x = 100 hits only the second.
        if (p.x < b.xMin || p.x >= b.xMax || p.y < b.yMin || p.y >= b.yMax) continue;
        const Entry& e = entries_[i];
        if (!e.axisAligned && !QuadContains(e.corners, p)) continue;
        if (!e.graphic) continue;  // destroyed since the collection
        return {e.graphic, e.graphic->GetSceneObject(), e.sortingOrder, e.depth};
    }
    return {};
}

}  // namespace Ostrel
