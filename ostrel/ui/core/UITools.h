#pragma once

#include <string>
#include <vector>

#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/InterfaceRef.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/engine/TypeInfo.h"
#include "ostrel/ui/core/IRenderOrder.h"

namespace Game::UI::Core {

// Stateless operations on the UI hierarchy: reparenting, stretching, lookups, layers, the
// sorting orders of windows and the background-mask object "_WindowBg". A missing (none or
// destroyed) argument makes each operation do nothing or answer none. Main thread only.
class UITools {
public:
    UITools() = delete;

    static inline const std::string BgMaskName = "_WindowBg";

    // Makes target the parent of child, keeping the child's local values; resetPosition gives
    // scale 1, position 0 and no rotation; setLayerFromParent gives the subtree target's layer.
    static void AddChildToTarget(const Ostrel::Ref<Ostrel::Transform>& target,
                                 const Ostrel::Ref<Ostrel::Transform>& child, bool resetPosition = false,
                                 bool setLayerFromParent = false);
    // Stretches the rect over its parent exactly.
    static void FillInCanvas(const Ostrel::Ref<Ostrel::RectTransform>& t);
    // The object's component of the type, else a new one; none when the type cannot be added.
    static Ostrel::Ref<Ostrel::Component> GetOrAddComponent(const Ostrel::Ref<Ostrel::SceneObject>& go,
                                                            const Ostrel::TypeInfo& type);
    template <class T>
    static Ostrel::Ref<T> GetOrAddComponent(const Ostrel::Ref<Ostrel::SceneObject>& go) {
        return Ostrel::RefCast<T>(GetOrAddComponent(go, Ostrel::TypeOf<T>()));
    }
    // The transform of the root canvas above the object's nearest canvas.
    static Ostrel::Ref<Ostrel::Transform> FindUIRoot(const Ostrel::Ref<Ostrel::SceneObject>& target);
    // First the path lookup ("a/b") from the target, then each child in order, depth first.
    static Ostrel::Ref<Ostrel::Transform> FindDeepChild(const Ostrel::Ref<Ostrel::SceneObject>& target,
                                                        const std::string& childName);
    template <class T>
    static Ostrel::ComponentRef<T> FindDeepChild(const Ostrel::Ref<Ostrel::SceneObject>& target,
                                                 const std::string& childName) {
        const auto found = FindDeepChild(target, childName);
        return found ? found->template GetComponent<T>() : Ostrel::ComponentRef<T>{};
    }
    static void SetLayer(const Ostrel::Ref<Ostrel::Transform>& target, int layer);
    // A name that no layer carries changes nothing.
    static void SetLayer(const Ostrel::Ref<Ostrel::Transform>& target, const std::string& layerName);
    // The object of the highest (isMax) or lowest sorting order among the subtree's canvases.
    static Ostrel::Ref<Ostrel::SceneObject> GetPanelDepthMaxMin(const Ostrel::Ref<Ostrel::SceneObject>& target,
                                                                bool isMax, bool includeInactive = true);
    // The canvas on the target's own object takes minDepth, then every render-order element
    // in the subtree re-derives its order. A target without a canvas of its own is left alone.
    static void SetTargetMinPanelDepth(const Ostrel::Ref<Ostrel::SceneObject>& target, int minDepth);
    // The highest order among the subtree's canvases and render-order elements; -1 for none.
    static int GetTargetMaxPanelDepth(const Ostrel::Ref<Ostrel::SceneObject>& obj, bool includeInactive);
    // The highest order inside the root's active children (inactive descendants counted); 0 for none.
    static int GetMaxPanelDepthInShowingPanels(const Ostrel::Ref<Ostrel::Transform>& rootObj);
    // Finds "_WindowBg" anywhere under the target, else makes it as the target's first child.
    static Ostrel::Ref<Ostrel::SceneObject> AddBgColliderToTarget(const Ostrel::Ref<Ostrel::SceneObject>& target,
                                                                  bool isTransparent, bool& isNew, float alpha);

private:
    using CanvasList = std::vector<Ostrel::Ref<Ostrel::Canvas>>;
    using RenderOrderList = std::vector<Ostrel::InterfaceRef<UI::IRenderOrder>>;

    static void GetSortedPanel(const Ostrel::Ref<Ostrel::SceneObject>& target, bool includeInactive,
                               CanvasList& panelList);
    static void GetRenderOrderObj(const Ostrel::Ref<Ostrel::SceneObject>& target, bool includeInactive, bool sort,
                                  CanvasList& panelList, RenderOrderList& renderOrderList);
};

}  // namespace Game::UI::Core
