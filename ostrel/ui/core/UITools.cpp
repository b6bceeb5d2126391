/*
 * Works on scene-object trees for the UI: attaches and stretches nodes, finds them by name, and
 * reads or writes the sorting orders of canvases and render-order elements. The depth queries
 * share two private collectors that fill lists supplied by the caller; those lists are borrowed
 * from pools and handed back before the query returns, so results are copied out first. Building
 * the background mask combines the lookup, attach, layer and stretch helpers in one call.
 */
#include "ostrel/ui/core/UITools.h"

#include <algorithm>

#include "ostrel/foundation/ListPool.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/LayerMask.h"

namespace Game::UI::Core {

namespace {

using Ostrel::Ref;

// The comparisons, made once: ascending by sorting order.
struct PanelComparison {
    // Both references are dereferenced unchecked, so sorted lists must hold live entries.
    // std::sort gives no order among equals: of two canvases at 100, either may end up first.
    bool operator()(const Ref<Ostrel::Canvas>& a, const Ref<Ostrel::Canvas>& b) const {
        return a->sortingOrder < b->sortingOrder;
    }
};
struct RenderOrderComparison {
    bool operator()(const Ostrel::InterfaceRef<UI::IRenderOrder>& a,
                    const Ostrel::InterfaceRef<UI::IRenderOrder>& b) const {
        return a->sortingOrder() < b->sortingOrder();
    }
};
const PanelComparison panelComparison;
const RenderOrderComparison renderOrderComparison;

using CanvasPool = ObjPool::ListPool<Ref<Ostrel::Canvas>>;
using RenderOrderPool = ObjPool::ListPool<Ostrel::InterfaceRef<UI::IRenderOrder>>;

}  // namespace

void UITools::AddChildToTarget(const Ref<Ostrel::Transform>& target, const Ref<Ostrel::Transform>& child,
                               bool resetPosition, bool setLayerFromParent) {
    if (!target || !child) return;
    child->SetParent(target, false);
    // Parenting keeps the child's old local values, so a child that was offset or scaled stays so
    // under the new parent unless reset here.
    if (resetPosition) {
        child->SetLocalScale({1, 1, 1});
        child->SetLocalPosition({0, 0, 0});
        child->SetLocalRotation(Ostrel::Quaternion::Identity());
    }
    if (setLayerFromParent) SetLayer(child, target->GetSceneObject()->Layer());
}

void UITools::FillInCanvas(const Ref<Ostrel::RectTransform>& t) {
    if (!t) return;
    t->SetInsetAndSizeFromParentEdge(Ostrel::RectTransform::Edge::Left, 0, 0);
    t->SetInsetAndSizeFromParentEdge(Ostrel::RectTransform::Edge::Top, 0, 0);
    // Anchors on opposite corners of the parent make the rect follow the parent's size; the zero
    // insets and sizes above leave no margin or excess.
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({1, 1});
}

Ref<Ostrel::Component> UITools::GetOrAddComponent(const Ref<Ostrel::SceneObject>& go, const Ostrel::TypeInfo& type) {
    if (!go) return {};
    // An existing component is returned as it is, so repeated calls do not stack duplicates.
    if (auto found = go->GetComponent(type)) return found;
    try {
        return go->AddComponent(type);
    } catch (const Ostrel::EngineError&) {
        return {};  // not a component type that can be added
    }
}

Ref<Ostrel::Transform> UITools::FindUIRoot(const Ref<Ostrel::SceneObject>& target) {
    if (!target) return {};
    const auto canvas = target->GetComponentInParent<Ostrel::Canvas>();
    if (!canvas) return {};
    // The nearest canvas may be nested inside another one; only then is its root canvas asked for.
    return canvas->IsRootCanvas() ? canvas->GetTransform() : canvas->RootCanvas()->GetTransform();
}

Ref<Ostrel::Transform> UITools::FindDeepChild(const Ref<Ostrel::SceneObject>& target, const std::string& childName) {
    if (!target || childName.empty()) return {};
    const auto transform = target->GetTransform();
    // A match reachable directly from this node wins over deeper ones. With children A and B,
    // where A contains another B, looking up "B" returns the direct child, not the one inside A.
    if (auto hit = transform->Find(childName)) return hit;
    for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
        const auto child = transform->GetChild(i);
        if (!child) continue;
        // The whole name is tried again from each child, so "a/b" is also found when "a" sits
        // several levels down. The first hit ends the search.
        if (auto hit = FindDeepChild(child->GetSceneObject(), childName)) return hit;
    }
    return {};
}

void UITools::SetLayer(const Ref<Ostrel::Transform>& target, int layer) {
    if (!target) return;
    const auto object = target->GetSceneObject();
    // The write is skipped when the layer already matches, but the descent below still runs, since
    // descendants can be on other layers.
    if (object->Layer() != layer) object->SetLayer(layer);
    for (std::size_t i = 0; i < target->ChildCount(); ++i) SetLayer(target->GetChild(i), layer);
}

void UITools::SetLayer(const Ref<Ostrel::Transform>& target, const std::string& layerName) {
    if (layerName.empty()) return;
    const int layer = Ostrel::LayerMask::NameToLayer(layerName);
    // Layer 0 is accepted; only a negative answer counts as an unknown name.
    if (layer < 0) return;
    SetLayer(target, layer);
}

void UITools::GetSortedPanel(const Ref<Ostrel::SceneObject>& target, bool includeInactive, CanvasList& panelList) {
    // The list is left untouched here, so a caller handing in an empty list sees no panels for a
    // missing target.
    if (!target) return;
    target->GetComponentsInChildren<Ostrel::Canvas>(includeInactive, panelList);
    if (!panelList.empty()) std::sort(panelList.begin(), panelList.end(), panelComparison);
}

void UITools::GetRenderOrderObj(const Ref<Ostrel::SceneObject>& target, bool includeInactive, bool sort,
                                CanvasList& panelList, RenderOrderList& renderOrderList) {
    if (!target) return;
    target->GetComponentsInChildren<Ostrel::Canvas>(includeInactive, panelList);
    target->GetComponentsInChildren<UI::IRenderOrder>(includeInactive, renderOrderList);
    // Without sorting, the lists keep the order in which the components were collected, and front
    // and back say nothing about depth.
    if (!sort) return;
    if (!panelList.empty()) std::sort(panelList.begin(), panelList.end(), panelComparison);
    if (!renderOrderList.empty()) std::sort(renderOrderList.begin(), renderOrderList.end(), renderOrderComparison);
}

Ref<Ostrel::SceneObject> UITools::GetPanelDepthMaxMin(const Ref<Ostrel::SceneObject>& target, bool isMax,
                                                      bool includeInactive) {
    auto panels = CanvasPool::Pop();
    GetSortedPanel(target, includeInactive, *panels);
    Ref<Ostrel::SceneObject> result;
    // Ascending order puts the lowest canvas in front and the highest at the back. The object is
    // taken out before the list goes back to the pool.
    if (!panels->empty()) result = (isMax ? panels->back() : panels->front())->GetSceneObject();
    CanvasPool::Push(std::move(panels));
    return result;
}

int UITools::GetTargetMaxPanelDepth(const Ref<Ostrel::SceneObject>& obj, bool includeInactive) {
    auto panels = CanvasPool::Pop();
    auto orders = RenderOrderPool::Pop();
    GetRenderOrderObj(obj, includeInactive, true, *panels, *orders);
    // Each list is sorted, so its last entry holds its maximum. Canvases at 100 and 130 with one
    // element at 125 give a = 130 and b = 125, hence 130.
    const int a = panels->empty() ? -1 : panels->back()->sortingOrder;
    const int b = orders->empty() ? -1 : orders->back()->sortingOrder();
    CanvasPool::Push(std::move(panels));
    RenderOrderPool::Push(std::move(orders));
    return std::max(a, b);
}

int UITools::GetMaxPanelDepthInShowingPanels(const Ref<Ostrel::Transform>& rootObj) {
    int highest = 0;
    if (!rootObj) return highest;
    auto panels = CanvasPool::Pop();
    auto orders = RenderOrderPool::Pop();
    for (std::size_t i = 0; i < rootObj->ChildCount(); ++i) {
        const auto child = rootObj->GetChild(i);
        // Only the direct child's own active flag decides. With children at 100 and 520 plus an
        // inactive one at 900, the result is 520.
        if (!child || !child->GetSceneObject()->ActiveSelf()) continue;
        const auto object = child->GetSceneObject();
        object->GetComponentsInChildren<Ostrel::Canvas>(true, *panels);
        object->GetComponentsInChildren<UI::IRenderOrder>(true, *orders);
        // The running maximum starts at 0, so negative orders never show in the result.
        for (const auto& canvas : *panels) highest = std::max(highest, canvas->sortingOrder);
        for (const auto& order : *orders) highest = std::max(highest, order->sortingOrder());
        // Emptied for each child so that entries already counted are not carried into the next
        // pass.
        panels->clear();
        orders->clear();
    }
    CanvasPool::Push(std::move(panels));
    RenderOrderPool::Push(std::move(orders));
    return highest;
}

void UITools::SetTargetMinPanelDepth(const Ref<Ostrel::SceneObject>& target, int minDepth) {
    if (!target) return;
    const auto canvas = target->GetComponent<Ostrel::Canvas>();
    if (!canvas) return;
    // Written before the elements' SetOrder calls, so that those run with the new canvas order in
    // place.
    canvas->sortingOrder = minDepth;
    auto orders = RenderOrderPool::Pop();
    target->GetComponentsInChildren<UI::IRenderOrder>(true, *orders);
    for (const auto& order : *orders) {
        if (order) order->SetOrder();
    }
    RenderOrderPool::Push(std::move(orders));
}

Ref<Ostrel::SceneObject> UITools::AddBgColliderToTarget(const Ref<Ostrel::SceneObject>& target, bool isTransparent,
                                                        bool& isNew, float alpha) {
    isNew = false;
    if (!target) return {};
    // The search covers the whole subtree, so a mask deeper down is reused too. It is returned
    // unchanged: isTransparent and alpha apply only to a newly made mask.
    if (const auto existing = FindDeepChild(target, BgMaskName)) return existing->GetSceneObject();
    // The mask is created in the same space as its target, so a template's mask does not land in
    // the active scene.
    const auto space =
        target->InTemplateSpace() ? Ostrel::SceneObject::Space::Template : Ostrel::SceneObject::Space::ActiveScene;
    const auto mask = Ostrel::SceneObject::CreateUI(BgMaskName, space);
    AddChildToTarget(target->GetTransform(), mask->GetTransform(), true, true);
    // Attaching does not decide the sibling position, so the mask is moved ahead of the window's
    // other children explicitly.
    mask->GetTransform()->SetAsFirstSibling();
    const auto image = mask->AddComponent<Ostrel::Image>();
    image->SetColor(isTransparent ? Ostrel::Color{0, 0, 0, 0} : Ostrel::Color{0, 0, 0, alpha});
    FillInCanvas(image->GetRectTransform());
    isNew = true;
    return mask;
}

}  // namespace Game::UI::Core
