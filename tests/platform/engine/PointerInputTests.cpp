/*
 * Tests the route from injected mouse and touch input, through the event system's raycast, to
 * button clicks and pointer handlers. The fixture builds canvases and boxes in screen coordinates,
 * so a test can name a point and know which boxes cover it. Input tests inject, step a frame, and
 * then compare the click list with the probe's journal. The journal is shared by all probes, while
 * each click list belongs to one test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/EventSystem.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/PointerHandlers.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

// Notes every pointer event it gets into a shared journal.
class PointerProbe : public Component, public IPointerDownHandler, public IPointerUpHandler {
    OSTREL_OBJECT(PointerProbe, Component)

public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void OnPointerDown(PointerEventData& e) override {
        Journal().push_back(ObjectName() + ":down:" + std::to_string(e.pointerId));
    }
    void OnPointerUp(PointerEventData& e) override {
        Journal().push_back(ObjectName() + ":up:" + std::to_string(e.pointerId));
    }
};

class PointerInputTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The journal is static and would otherwise still hold the events of the test before.
        PointerProbe::Journal().clear();
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // A root canvas over the screen (1080 x 1920) with a raycaster.
    static Ref<SceneObject> CanvasRoot(const std::string& name, int sortingOrder, bool backdrop = true) {
        auto root = SceneObject::CreateUI(name);
        auto rect = RefCast<RectTransform>(root->GetTransform());
        rect->SetSizeDelta({1080, 1920});
        root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        root->AddComponent<GraphicRaycaster>();
        // Without a backdrop, points beside the canvas's boxes fall through to the canvas below.
        if (backdrop) root->AddComponent<Image>();  // over the whole screen
        return root;
    }

    // An image of size 200 x 200 centred at the screen point (x, y) under parent.
    static Ref<SceneObject> Box(const std::string& name, const Ref<SceneObject>& parent, float x, float y) {
        auto box = SceneObject::CreateUI(name);
        box->GetTransform()->SetParent(parent->GetTransform());
        auto rect = RefCast<RectTransform>(box->GetTransform());
        rect->SetSizeDelta({200, 200});
        // Anchored positions count from the parent's centre, taken here to be the screen centre
        // (540, 960): the point (300, 900) becomes (-240, -60). Under a parent centred elsewhere
        // the box lands off the given point, and the caller has to set its position again.
        rect->SetAnchoredPosition({x - 540, y - 960});
        box->AddComponent<Image>();
        return box;
    }

    static Ref<Button> ButtonBox(const std::string& name, const Ref<SceneObject>& parent, float x, float y,
                                 std::vector<std::string>& clicks) {
        auto button = Box(name, parent, x, y)->AddComponent<Button>();
        // The listener refers to the caller's list but copies the name, so the list must outlive
        // the last frame in which the button can be clicked.
        button->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
        return button;
    }

    static std::string HitName(Vector2 p) {
        const auto hit = EventSystem::Current()->Raycast(p);
        return hit ? hit.gameObject->Name() : "none";
    }
};

TEST_F(PointerInputTest, HitTestPicksHighestCanvasThenLastDrawn) {
    auto low = CanvasRoot("low", 5);
    auto high = CanvasRoot("high", 10, false);
    Box("lowBox", low, 300, 300);
    Box("highBox", high, 350, 300);
    auto first = Box("first", low, 800, 800);
    Box("second", low, 820, 820);
    auto ignored = Box("ignored", low, 100, 1500);
    ignored->GetComponent<Image>()->raycastTarget = false;

    struct Case {
        Vector2 point;
        const char* expected;
    };
    // lowBox spans x 200..400 and highBox 250..450, so x 300 lies in both and the higher sorting
    // order wins, while 220 lies in lowBox alone. Boxes first (700..900) and second (720..920)
    // share 810, where the later sibling wins, and 710 is in first only. The ignored box lets the
    // ray through to its canvas's backdrop.
    for (const Case& c : {Case{{300, 300}, "highBox"}, Case{{220, 300}, "lowBox"}, Case{{810, 810}, "second"},
                          Case{{710, 710}, "first"}, Case{{100, 1500}, "low"}, Case{{2000, 10}, "none"}}) {
        EXPECT_EQ(HitName(c.point), c.expected) << c.point.x << "," << c.point.y;
    }

    // Reversing the sorting orders changes the winner; a graphic turned away is ignored.
    high->GetComponent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(HitName({300, 300}), "lowBox");
    // Half a turn about y leaves the box covering the same area, so the miss at (710, 710) comes
    // from its facing and not from its shape.
    first->GetTransform()->SetLocalEulerAngles({0, 180, 0});
    EXPECT_EQ(HitName({710, 710}), "low");
    low->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics = false;
    EXPECT_EQ(HitName({710, 710}), "first");
}

TEST_F(PointerInputTest, CanvasWithoutRaycasterOrBlockedGroupIsNotHit) {
    auto root = CanvasRoot("root", 0);
    auto window = Box("window", root, 500, 500);
    window->AddComponent<Canvas>();  // nested, without a raycaster of its own
    auto inWindow = Box("inWindow", window, 0, 0);
    RefCast<RectTransform>(inWindow->GetTransform())->SetAnchoredPosition({0, 0});
    // The window and its child belong to the nested canvas, which the root's raycaster does not
    // search, so the root's backdrop takes the hit.
    EXPECT_EQ(HitName({500, 500}), "root");
    window->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(HitName({500, 500}), "inWindow");
    // The group sits on the window but also covers inWindow below it, so the hit goes to the root
    // again.
    window->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(HitName({500, 500}), "root");
}

TEST_F(PointerInputTest, ClickNeedsReleaseOverThePressedButton) {
    auto root = CanvasRoot("root", 0);
    auto window = Box("window", root, 540, 960);
    // The window now spans x 40..1040 and y 460..1460, and the mask is given the same size to
    // cover it fully.
    RefCast<RectTransform>(window->GetTransform())->SetSizeDelta({1000, 1000});
    std::vector<std::string> clicks;
    // The mask is the window's first child, so the buttons above it win.
    auto mask = ButtonBox("_WindowBg", window, 540, 960, clicks);
    RefCast<RectTransform>(mask->GetTransform())->SetSizeDelta({1000, 1000});
    auto a = ButtonBox("A", window, 300, 900, clicks);
    auto b = ButtonBox("B", window, 800, 900, clicks);
    // Only A carries a probe, so presses on B or the mask leave no entry in the journal.
    a->GetSceneObject()->AddComponent<PointerProbe>();

    Input::InjectMouseDown({300, 900});
    // Press and release both come before a single step, so a tap shorter than a frame must still
    // count as a click.
    Input::InjectMouseUp({300, 900});
    Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    // Pressed on A, released on B: no click, and A still gets the release.
    Input::InjectMouseDown({300, 900});
    Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject());
    Input::InjectMouseUp({800, 900});
    Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    // The mouse reports pointer id -1, which keeps it apart from the finger ids of touches.
    EXPECT_EQ(PointerProbe::Journal(), (std::vector<std::string>{"A:down:-1", "A:up:-1", "A:down:-1", "A:up:-1"}));

    // Touches by finger id; outside the buttons the mask takes the click.
    Input::InjectTouch({1, {540, 1300}, TouchPhase::Began});
    Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(1));
    // Finger 0 has not touched yet; the query answers for the given pointer and not for just any.
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject(0));
    Input::InjectTouch({1, {540, 1300}, TouchPhase::Ended});
    Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "_WindowBg"}));

    // A cancelled touch and a button that is not interactable give no click.
    Input::InjectTouch({0, {800, 900}, TouchPhase::Began});
    Step();
    Input::InjectTouch({0, {800, 900}, TouchPhase::Canceled});
    // B is switched off only after the first touch was cancelled, so each half tests one reason
    // alone: first the cancelling, then the button's own state.
    b->interactable = false;
    Input::InjectTouch({2, {800, 900}, TouchPhase::Began});
    Step();
    Input::InjectTouch({2, {800, 900}, TouchPhase::Ended});
    Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "_WindowBg"}));
}

TEST_F(PointerInputTest, PressedObjectDestroyedBeforeReleaseIsSafe) {
    auto root = CanvasRoot("root", 0);
    std::vector<std::string> clicks;
    auto a = ButtonBox("A", root, 300, 900, clicks);
    a->GetSceneObject()->AddComponent<PointerProbe>();
    Input::InjectMouseDown({300, 900});
    Step();
    // The object goes at once, between press and release, so the release must find neither a
    // button to click nor a probe to notify.
    DestroyImmediate(a->GetSceneObject());
    Input::InjectMouseUp({300, 900});
    Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(PointerProbe::Journal(), (std::vector<std::string>{"A:down:-1"}));
}

TEST_F(PointerInputTest, CurrentIsTheEarliestEnabledEventSystem) {
    const auto first = EventSystem::Current();
    ASSERT_TRUE(first);
    auto second = SceneObject::Create("second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), first);
    first->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), second);
    DestroyImmediate(second->GetSceneObject());
    // The first system still exists but is disabled, so nothing takes over when the second one is
    // destroyed.
    EXPECT_FALSE(EventSystem::Current());
}

}  // namespace
