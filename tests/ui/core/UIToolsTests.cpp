/*
 * Checks the static UI helpers on small object trees built by hand: reading and setting panel
 * depths, adding a window's background mask, finding children by name, reparenting, layers and
 * components. Child builds the trees, and the orders in them sit on a Canvas or on an OrderProbe,
 * the two sources the depth helpers draw on. OrderProbe also writes its SetOrder calls to the
 * shared journal, which a test empties by taking it before its next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "tests/ui/core/UiCoreFixture.h"
#include "ostrel/ui/core/UITools.h"

using namespace UiCoreTest;
using Game::UI::Core::UITools;
using Ostrel::Ref;
using Ostrel::SceneObject;

namespace {

class UIToolsTest : public UiCoreFixture {
protected:
    // Switches off the child's own flag at most; the parent's flag stays as it was, which the
    // depth tests rely on to tell the two apart.
    static Ref<SceneObject> Child(const std::string& name, const Ref<SceneObject>& parent, bool active = true) {
        auto child = SceneObject::CreateUI(name);
        child->GetTransform()->SetParent(parent->GetTransform());
        child->SetActive(active);
        return child;
    }
    static void CanvasOrder(const Ref<SceneObject>& o, int order) {
        o->AddComponent<Ostrel::Canvas>()->sortingOrder = order;
    }
    static void ProbeOrder(const Ref<SceneObject>& o, int order) { o->AddComponent<OrderProbe>()->order = order; }
};

TEST_F(UIToolsTest, HighestOrderAmongActiveChildren) {
    auto root = SceneObject::CreateUI("root");
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 0);
    auto hidden = Child("hidden", root, false);
    // The 50 is ignored because the direct child that holds it is switched off, so the result
    // stays at the 0 that a root without orders gives.
    CanvasOrder(hidden, 50);
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 0);

    auto shown = Child("shown", root);
    CanvasOrder(Child("innerOff", shown, false), 7);  // inactive inside an active child counts
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 7);
    // An IRenderOrder element counts like a canvas, even under an inactive parent two levels below
    // the root: of 7 and 9 the higher is 9.
    ProbeOrder(Child("probe", Child("deep", shown, false)), 9);
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 9);
    // An active child under an inactive root still counts: only its own flag matters.
    root->SetActive(false);
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 9);
    // A negative order cannot pull the result down: the highest of 7, 9 and -20 is still 9.
    CanvasOrder(Child("negative", root), -20);
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(root->GetTransform()), 9);
}

TEST_F(UIToolsTest, MaxPanelDepthAndMaxMinObjects) {
    auto target = SceneObject::CreateUI("t");
    // With no order found this helper gives -1, unlike the 0 of the helper for showing panels, so
    // a caller can tell an empty target from depth 0.
    EXPECT_EQ(UITools::GetTargetMaxPanelDepth(target, true), -1);
    EXPECT_FALSE(UITools::GetPanelDepthMaxMin(target, true));
    auto low = Child("low", target);
    CanvasOrder(low, 5);
    auto high = Child("high", target, false);
    CanvasOrder(high, 3);
    ProbeOrder(Child("p", target), 7);
    EXPECT_EQ(UITools::GetTargetMaxPanelDepth(target, true), 7);
    // The lookup of the object weighs canvases alone: of 5 and 3 the highest is on low, although
    // the probe's 7 decided the depth above. Mind that low carries the larger order. The last call
    // leaves inactive objects out, so high drops away and low is the minimum as well.
    EXPECT_EQ(UITools::GetPanelDepthMaxMin(target, true), low);
    EXPECT_EQ(UITools::GetPanelDepthMaxMin(target, false), high);
    EXPECT_EQ(UITools::GetPanelDepthMaxMin(target, false, false), low);
}

TEST_F(UIToolsTest, SetTargetMinPanelDepthOrdersCanvasAndRenderOrders) {
    auto target = SceneObject::CreateUI("t");
    auto canvas = target->AddComponent<Ostrel::Canvas>();
    ProbeOrder(Child("a", target), 0);
    ProbeOrder(Child("b", Child("off", target, false)), 0);
    // The target's own canvas takes the 120, and the render-order elements below are told to
    // refresh, b included though its parent is inactive.
    UITools::SetTargetMinPanelDepth(target, 120);
    EXPECT_EQ(canvas->sortingOrder, 120);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"a:SetOrder", "b:SetOrder"}));

    auto bare = SceneObject::CreateUI("bare");
    ProbeOrder(Child("c", bare), 0);
    UITools::SetTargetMinPanelDepth(bare, 120);  // no canvas of its own: left alone
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(UIToolsTest, BackgroundMaskIsMadeOnceAsFirstChild) {
    auto target = SceneObject::CreateUI("window");
    target->SetLayer(5);
    // An explicit size gives the stretched mask something to match: with anchors from 0,0 to 1,1
    // its rect must also come out as 400 by 300.
    Ostrel::RefCast<Ostrel::RectTransform>(target->GetTransform())->SetSizeDelta({400, 300});
    Child("content", target);
    bool isNew = false;
    auto mask = UITools::AddBgColliderToTarget(target, true, isNew, 0.6f);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(mask->Name(), "_WindowBg");
    EXPECT_EQ(target->GetTransform()->GetChild(0), mask->GetTransform());
    EXPECT_EQ(mask->Layer(), 5);
    const auto image = mask->GetComponent<Ostrel::Image>();
    // The flag asked for a transparent mask, so the 0.6 passed along has no effect on the colour.
    EXPECT_EQ(image->Color(), (Ostrel::Color{0, 0, 0, 0}));
    const auto rect = image->GetRectTransform();
    EXPECT_EQ(rect->AnchorMin(), (Ostrel::Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (Ostrel::Vector2{1, 1}));
    EXPECT_EQ(rect->Rect().Size(), (Ostrel::Vector2{400, 300}));
    EXPECT_EQ(rect->Position(), target->GetTransform()->Position());

    // isNew is still true from the first call, so this also proves that the helper writes false
    // when it finds a mask.
    EXPECT_EQ(UITools::AddBgColliderToTarget(target, false, isNew, 0.6f), mask);
    EXPECT_FALSE(isNew);

    // A mask anywhere below the target is found; a black one takes the alpha.
    auto other = SceneObject::CreateUI("other");
    // This object has the mask's name but no Image and sits two levels down, so it can be found by
    // its name alone.
    Child("_WindowBg", Child("deep", other));
    EXPECT_EQ(
        UITools::AddBgColliderToTarget(other, false, isNew, 0.6f)->GetTransform()->Parent()->GetSceneObject()->Name(),
        "deep");
    auto black = UITools::AddBgColliderToTarget(SceneObject::CreateUI("b"), false, isNew, 0.6f);
    EXPECT_EQ(black->GetComponent<Ostrel::Image>()->Color(), (Ostrel::Color{0, 0, 0, 0.6f}));
    EXPECT_FALSE(UITools::AddBgColliderToTarget(nullptr, false, isNew, 0.6f));
}

TEST_F(UIToolsTest, FindDeepChildTriesThePathThenDescendsDepthFirst) {
    auto target = SceneObject::CreateUI("t");
    auto a = Child("a", target);
    auto deepX = Child("x", Child("inner", a));
    auto b = Child("b", a);
    auto directX = Child("x", target);
    struct Case {
        const char* name;
        Ref<SceneObject> expected;
    };
    // Both objects named x exist here. The direct child wins although a, which holds the deeper
    // one, is the earlier sibling, because the name is tried as a path from the target before any
    // descent. An empty name finds nothing, not the target itself.
    for (const Case& c : {Case{"x", directX}, Case{"inner", deepX->GetTransform()->Parent()->GetSceneObject()},
                          Case{"a/b", b}, Case{"b", b}, Case{"", nullptr}, Case{"missing", nullptr}}) {
        const auto found = UITools::FindDeepChild(target, c.name);
        EXPECT_EQ(found ? found->GetSceneObject() : Ref<SceneObject>{}, c.expected) << c.name;
    }
    // Gone at once, so the next lookup has to descend through a and inner.
    DestroyImmediate(directX);
    EXPECT_EQ(UITools::FindDeepChild(target, "x")->GetSceneObject(), deepX);
    // The object a exists but carries no Image, so the typed lookup gives null.
    EXPECT_FALSE(UITools::FindDeepChild<Ostrel::Image>(target, "a"));
}

TEST_F(UIToolsTest, ReparentLayersAndComponents) {
    auto target = SceneObject::CreateUI("t");
    target->SetLayer(5);
    auto child = SceneObject::CreateUI("c");
    child->GetTransform()->SetLocalPosition({3, 4, 5});
    child->GetTransform()->SetLocalScale({2, 2, 2});
    // Without a target the call leaves the child alone: no parent, and its scale stays 2 instead
    // of being reset to 1.
    UITools::AddChildToTarget(nullptr, child->GetTransform(), true, true);
    EXPECT_FALSE(child->GetTransform()->Parent());
    EXPECT_EQ(child->GetTransform()->LocalScale(), (Ostrel::Vector3{2, 2, 2}));

    auto matching = Child("matching", child);
    // This middle object already has the target's layer while the one below it does not. A walk
    // that stopped at a matching layer would miss the lower one.
    matching->SetLayer(5);
    auto below = Child("below", matching);
    UITools::AddChildToTarget(target->GetTransform(), child->GetTransform(), true, true);
    EXPECT_EQ(child->GetTransform()->Parent(), target->GetTransform());
    EXPECT_EQ(child->GetTransform()->LocalPosition(), (Ostrel::Vector3{0, 0, 0}));
    EXPECT_EQ(child->GetTransform()->LocalScale(), (Ostrel::Vector3{1, 1, 1}));
    EXPECT_EQ(below->Layer(), 5);  // reached below a child whose layer already matched

    UITools::SetLayer(target->GetTransform(), std::string("Default"));
    EXPECT_EQ(below->Layer(), 0);
    UITools::SetLayer(target->GetTransform(), std::string("NoSuchLayer"));
    EXPECT_EQ(below->Layer(), 0);

    EXPECT_EQ(UITools::FindUIRoot(below), nullptr);
    auto rootCanvas = target->AddComponent<Ostrel::Canvas>();
    // A canvas on the starting object itself must not win: the outermost canvas up the parent
    // chain marks the root.
    below->AddComponent<Ostrel::Canvas>();
    EXPECT_EQ(UITools::FindUIRoot(below), target->GetTransform());

    auto image = UITools::GetOrAddComponent<Ostrel::Image>(child);
    EXPECT_TRUE(image);
    EXPECT_EQ(UITools::GetOrAddComponent<Ostrel::Image>(child), image);
    EXPECT_FALSE(UITools::GetOrAddComponent(target, Ostrel::TypeOf<Ostrel::Graphic>()));  // abstract
    EXPECT_FALSE(UITools::GetOrAddComponent<Ostrel::Image>(nullptr));
}

}  // namespace
