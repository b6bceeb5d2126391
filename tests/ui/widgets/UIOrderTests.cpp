/*
 * Checks how UIOrder derives the sorting order of renderers, canvases and sorting groups from the
 * canvas of the window around them. Tests build a small hierarchy with Child, Window and Effect,
 * call SetOrder directly or through UITools, and read the resulting orders. An element gets the
 * canvas order plus an offset, 1 by default, and with addByRaw also its own original order.
 * SetOrder has to run again after the canvas order changes, since elements are not moved by the
 * change itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/ParticleSystem.h"
#include "ostrel/platform/engine/ParticleSystemRenderer.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/SortingGroup.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/UITools.h"
#include "ostrel/ui/widgets/UIOrder.h"

using namespace Ostrel;

namespace {

// A concrete window with nothing to configure; the tests need just its presence on an object,
// because the search for a canvas stops at windows.
class OrderTestWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(OrderTestWindow, Game::UI::BaseWindow)

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};

class UIOrderTest : public Testing::PlayerFixture {
protected:
    // A null parent leaves the object at the root of the scene.
    static Ref<SceneObject> Child(const std::string& name, const Ref<SceneObject>& parent) {
        auto object = SceneObject::CreateUI(name);
        if (parent) object->GetTransform()->SetParent(parent->GetTransform());
        return object;
    }
    // A window whose canvas has the given order (none for a window without a canvas).
    static Ref<SceneObject> Window(const std::string& name, const Ref<SceneObject>& parent, int order,
                                   bool withCanvas = true) {
        auto window = Child(name, parent);
        if (withCanvas) window->AddComponent<Canvas>()->sortingOrder = order;
        window->AddComponent<OrderTestWindow>();
        return window;
    }
    // A particle effect with its renderer at the given own order.
    static Ref<ParticleSystemRenderer> Effect(const std::string& name, const Ref<SceneObject>& parent,
                                              int ownOrder = 0) {
        auto object = Child(name, parent);
        object->AddComponent<ParticleSystem>();
        auto renderer = object->AddComponent<ParticleSystemRenderer>();
        renderer->sortingOrder = ownOrder;
        return renderer;
    }
};

TEST_F(UIOrderTest, OrdersFollowTheWindowCanvas) {
    struct Case {
        bool addByRaw;
        int ownOrder, firstOrder, reported, secondOrder;
    };
    // Without addByRaw the own order 3 is replaced: 100 + 1 = 101. With it the renderer gets 100 +
    // 1 + 3 = 104, while the component reports 100 + 11 = 111, a fixed allowance that does not
    // depend on the renderer's own order. Raising the canvas to 105 moves each number by 5.
    const Case cases[] = {
        {false, 0, 101, 101, 106},
        {false, 3, 101, 101, 106},
        {true, 3, 104, 111, 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addByRaw ? "addByRaw" : "plain");
        auto window = Window("window", nullptr, 100);
        auto renderer = Effect("effect", Child("content", window), c.ownOrder);
        auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
        order->addByRaw = c.addByRaw;

        order->SetOrder();
        EXPECT_EQ(renderer->sortingLayerName, "UI");
        EXPECT_EQ(renderer->sortingOrder, c.firstOrder);
        EXPECT_EQ(order->sortingOrder(), c.reported);
        // If the order written by the first call were taken as the own order, the addByRaw case
        // would grow to 100 + 1 + 104 = 205.
        order->SetOrder();  // derived afresh from the same own order
        EXPECT_EQ(renderer->sortingOrder, c.firstOrder);

        window->GetComponent<Canvas>()->sortingOrder = 105;
        order->SetOrder();
        EXPECT_EQ(renderer->sortingOrder, c.secondOrder);
        EXPECT_EQ(order->sortingOrder(), c.reported + 5);
    }
}

TEST_F(UIOrderTest, ACopyOfAnOrderedHierarchyKeepsTheOwnOrders) {
    auto window = Window("window", nullptr, 100);
    auto renderer = Effect("effect", window, 3);
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    order->addByRaw = true;
    order->SetOrder();
    ASSERT_EQ(renderer->sortingOrder, 104);

    // The copy is taken when the renderer already stands at 104, so the own order 3 has to travel
    // with it: 200 + 1 + 3 = 204. Starting from the copied 104 would give 305.
    auto copy = Instantiate(window);
    copy->GetComponent<Canvas>()->sortingOrder = 200;
    auto copiedOrder = copy->GetComponentInChildren<UIOrder>();
    auto copiedRenderer = copy->GetComponentInChildren<ParticleSystemRenderer>();
    copiedOrder->SetOrder();
    EXPECT_EQ(copiedRenderer->sortingOrder, 204);
    // The original still follows its own window at 100, so the copy's canvas has not replaced its
    // target.
    order->SetOrder();
    EXPECT_EQ(renderer->sortingOrder, 104);
}

TEST_F(UIOrderTest, ContainChildrenOrdersActiveElementsBelow) {
    auto window = Window("window", nullptr, 100);
    auto holder = Child("holder", window);
    auto order = holder->AddComponent<UIOrder>();
    order->containChildren = true;
    auto nested = Child("nested", holder)->AddComponent<Canvas>();
    auto group = Child("group", holder)->AddComponent<SortingGroup>();
    auto shown = Effect("shown", holder);
    auto hidden = Effect("hidden", holder, 7);
    // A layer name and an order that differ from what SetOrder writes make it visible if the
    // inactive effect is touched.
    hidden->sortingLayerName = "Effects";
    hidden->GetSceneObject()->SetActive(false);

    order->SetOrder();
    EXPECT_TRUE(nested->overrideSorting);
    EXPECT_EQ(nested->sortingLayerName, "UI");
    EXPECT_EQ(nested->sortingOrder, 101);
    EXPECT_EQ(group->sortingLayerName, "UI");
    EXPECT_EQ(group->sortingOrder, 101);
    EXPECT_EQ(shown->sortingOrder, 101);
    EXPECT_EQ(hidden->sortingLayerName, "Effects");
    EXPECT_EQ(hidden->sortingOrder, 7);
    // The search for elements runs downwards from the holder, so the window canvas that supplies
    // the order is not itself changed.
    EXPECT_FALSE(window->GetComponent<Canvas>()->overrideSorting);
}

TEST_F(UIOrderTest, AHiddenWindowsElementsFollowItsNewDepthAndInactiveOnesKeepTheirs) {
    using Game::UI::Core::UITools;
    auto layerRoot = Child("NormalRoot", nullptr);
    auto window = Window("window", layerRoot, 100);
    auto holder = Child("holder", window);
    auto order = holder->AddComponent<UIOrder>();
    order->containChildren = true;
    auto effect = Effect("effect", holder);
    auto nested = Child("nested", holder)->AddComponent<Canvas>();
    auto off = Effect("off", holder, 7);
    off->GetSceneObject()->SetActive(false);
    // Gives the first orders while everything but off is active; the cases below then change the
    // depth with the window hidden.
    UITools::SetTargetMinPanelDepth(window, 100);
    ASSERT_EQ(effect->sortingOrder, 101);

    // A hidden window is given its new depth before it is activated again.
    struct Case {
        const char* name;
        Ref<SceneObject> inactive;
        int depth;
    };
    // The cases build on each other: the window stays hidden when the holder is hidden as well. In
    // both, effect and nested must follow to 113 and then 121, so an inactive parent, or the
    // holder's own flag, does not exclude them. An element is skipped for a flag switched off on
    // itself, as with off.
    for (const Case& c : {Case{"the window hidden", window, 112}, Case{"its holder hidden too", holder, 120}}) {
        SCOPED_TRACE(c.name);
        c.inactive->SetActive(false);
        UITools::SetTargetMinPanelDepth(window, c.depth);
        EXPECT_EQ(effect->sortingOrder, c.depth + 1);
        EXPECT_EQ(nested->sortingOrder, c.depth + 1);
        EXPECT_EQ(off->sortingOrder, 7);  // its own flag is off
        EXPECT_EQ(off->sortingLayerName, "Default");
    }
    window->SetActive(true);
    holder->SetActive(true);
    // The last depth was 120, and the elements one above it give 121 once the window and holder
    // are showing again.
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(layerRoot->GetTransform()), 121);
}

TEST_F(UIOrderTest, WithoutContainChildrenOnlyTheOwnObjectCountsEvenWhileInactive) {
    auto window = Window("window", nullptr, 100);
    auto renderer = Effect("effect", window);
    auto below = Effect("below", renderer->GetSceneObject());
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    renderer->GetSceneObject()->SetActive(false);
    // The component orders its own object even when that object is inactive; the child below is
    // left out because containChildren is not set.
    order->SetOrder();
    EXPECT_EQ(renderer->sortingOrder, 101);
    EXPECT_EQ(below->sortingOrder, 0);
    EXPECT_EQ(below->sortingLayerName, "Default");
}

TEST_F(UIOrderTest, TheNearestWindowDecides) {
    auto outer = Window("outer", nullptr, 100);
    auto inner = Window("inner", Child("slot", outer), 300);
    auto renderer = Effect("effect", Child("content", inner));
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    order->SetOrder();
    EXPECT_EQ(order->tarCanvas(), inner->GetComponent<Canvas>());
    // The inner canvas gives 300 + 1; an answer of 101 would mean that the search had gone on to
    // the outer window.
    EXPECT_EQ(renderer->sortingOrder, 301);
}

TEST_F(UIOrderTest, ASetCanvasIsUsedWithoutASearch) {
    auto window = Window("window", nullptr, 100);
    auto other = Child("other", nullptr)->AddComponent<Canvas>();
    other->sortingOrder = 40;
    auto renderer = Effect("effect", window);
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    // Assigned before the first SetOrder, this canvas wins over the window above the effect: 40 +
    // 1 = 41 rather than 101.
    order->_tarCanvas = other;
    order->SetOrder();
    EXPECT_EQ(renderer->sortingOrder, 41);
}

TEST_F(UIOrderTest, NoCanvasLogsAtEveryCallAndReportsItsOwnOffset) {
    struct Case {
        const char* name;
        bool onWindowRoot, windowCanvas;
    };
    const Case cases[] = {
        {"on the window's own root", true, true},
        {"nearest window without a canvas", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        // The own root is never examined; an outer window would be found above it.
        auto outer = c.onWindowRoot ? Ref<SceneObject>{} : Window("outer", nullptr, 100);
        // In the second case the nearest window has no canvas and still ends the search, so the
        // outer canvas at 100 must not be used.
        auto window = Window("window", outer, 200, c.windowCanvas);
        auto host = c.onWindowRoot ? window : Child("content", window);
        auto renderer = host->AddComponent<ParticleSystemRenderer>();
        auto order = host->AddComponent<UIOrder>();

        order->SetOrder();
        order->SetOrder();
        EXPECT_EQ(log->Count("tarCanvas null"), 2u);
        EXPECT_EQ(renderer->sortingOrder, 0);
        EXPECT_EQ(renderer->sortingLayerName, "Default");
        EXPECT_FALSE(order->tarCanvas());
        // With no canvas to add to, the component's offset stands alone: 1, or 11 once addByRaw is
        // set. The renderer keeps its order and layer.
        EXPECT_EQ(order->sortingOrder(), 1);
        order->addByRaw = true;
        EXPECT_EQ(order->sortingOrder(), 11);
    }
}

TEST_F(UIOrderTest, TheSearchRepeatsUntilAWindowIsFound) {
    auto loose = Child("loose", nullptr);
    auto renderer = Effect("effect", loose);
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    order->SetOrder();
    EXPECT_TRUE(log->Contains("tarCanvas null"));

    auto window = Window("window", nullptr, 100);
    // The earlier failure is not kept, so moving the element under a window is enough for the next
    // SetOrder to succeed.
    loose->GetTransform()->SetParent(window->GetTransform());
    order->SetOrder();
    EXPECT_EQ(renderer->sortingOrder, 101);
    // Once found, the canvas stays even when the element moves elsewhere.
    loose->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(order->tarCanvas(), window->GetComponent<Canvas>());
}

TEST_F(UIOrderTest, OrderSumsSaturateInsteadOfOverflowing) {
    auto window = Window("window", nullptr, 2147483600);
    auto renderer = Effect("effect", window, 100);
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    order->addSortingOrder = 100;
    order->addByRaw = true;
    order->SetOrder();
    // The renderer's sum is 2147483600 + 100 + 100 and the reported one 2147483600 + 100 + 10.
    // Both pass the largest int, where plain addition would be undefined behaviour, so both must
    // stop at 2147483647.
    EXPECT_EQ(renderer->sortingOrder, 2147483647);
    EXPECT_EQ(order->sortingOrder(), 2147483647);
}

TEST_F(UIOrderTest, TheDepthToolsMoveTheElementsAndSeeTheirOrder) {
    using Game::UI::Core::UITools;
    auto layerRoot = Child("NormalRoot", nullptr);
    auto window = Window("window", layerRoot, 100);
    auto renderer = Effect("effect", Child("content", window), 3);
    auto order = renderer->GetSceneObject()->AddComponent<UIOrder>();
    order->addByRaw = true;

    UITools::SetTargetMinPanelDepth(window, 120);
    // The tool moves the canvas to 120 and has the element reordered: 120 + 1 + 3 = 124.
    EXPECT_EQ(renderer->sortingOrder, 124);
    // The depth of the layer comes from the order the component reports, 120 + 11 = 131, which
    // lies above the renderer's actual 124.
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(layerRoot->GetTransform()), 131);

    // A misplaced component (on a window's own root) counts with its own offset, and the
    // depth of the layer stays computable.
    auto misplaced = Window("misplaced", layerRoot, 90)->AddComponent<UIOrder>();
    misplaced->addSortingOrder = 500;
    // The misplaced component finds no canvas and reports its bare offset 500, which beats the 131
    // of the other window.
    EXPECT_EQ(UITools::GetMaxPanelDepthInShowingPanels(layerRoot->GetTransform()), 500);
    UITools::SetTargetMinPanelDepth(misplaced->GetSceneObject(), 140);
    EXPECT_TRUE(log->Contains("tarCanvas null"));
}

}  // namespace
