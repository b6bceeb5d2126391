/*
 * Tests how a rect transform derives its rectangle and local position from anchors, pivot, size
 * delta and anchored position. The size is the part of the parent between the anchors plus the
 * size delta; the pivot lands at its own share of that part plus the anchored position. Rect() is
 * measured from the pivot, so an edge in the parent's space is the local position plus the rect's
 * edge. The fixture's parent is a root, which takes the screen as its parent rectangle, and most
 * children hang below it.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

using Axis = RectTransform::Axis;
using Edge = RectTransform::Edge;

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Leaves out z, which the anchors do not govern.
Vector2 LocalXY(const Ref<RectTransform>& r) { return {r->LocalPosition().x, r->LocalPosition().y}; }

// A 400 x 200 parent centred on the screen (its rect spans -200..200, -100..100).
class RectTransformTest : public Testing::PlayerFixture {
protected:
    Ref<RectTransform> MakeRect(const std::string& name, const Ref<RectTransform>& parent) {
        auto rect = RefCast<RectTransform>(SceneObject::CreateUI(name)->GetTransform());
        // A null parent leaves the new object a root.
        if (parent) rect->SetParent(parent);
        return rect;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        parent = MakeRect("parent", nullptr);
        parent->SetSizeDelta({400, 200});
    }
    Ref<RectTransform> parent;
};

TEST_F(RectTransformTest, RootUsesTheScreenAsItsParentRectangle) {
    ExpectRect(parent->ParentRect(), {0, 0, 1080, 1920});
    // The pivot starts in the middle, so the rect begins at minus half its size: -400 / 2 = -200
    // and -200 / 2 = -100.
    ExpectRect(parent->Rect(), {-200, -100, 400, 200});
    ExpectNear(LocalXY(parent), {540, 960});
    parent->SetAnchoredPosition({10, -20});
    ExpectNear(LocalXY(parent), {550, 940});

    auto plain = SceneObject::Create("plain");
    auto underPlain = MakeRect("underPlain", nullptr);
    // A plain transform has no rectangle to offer, so a stretched child below it falls back to the
    // screen's 1080 x 1920.
    underPlain->SetParent(plain->GetTransform());
    underPlain->SetAnchorMin({0, 0});
    underPlain->SetAnchorMax({1, 1});
    underPlain->SetSizeDelta({0, 0});
    ExpectRect(underPlain->Rect(), {-540, -960, 1080, 1920});
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentSize) {
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetSizeDelta({-20, -10});
    // The anchors span the full width of 400, and 400 - 20 = 380; half of that lies left of the
    // pivot, at -190.
    ExpectRect(child->Rect(), {-190, -95, 380, 190});
    ExpectNear(LocalXY(child), {0, 0});

    parent->SetSizeDelta({600, 300});
    // The child was not touched: its width is worked out again as 600 - 20 = 580.
    ExpectRect(child->Rect(), {-290, -145, 580, 290});
    ExpectNear(child->AnchoredPosition(), {0, 0});
}

TEST_F(RectTransformTest, PivotAndCornerAnchorsPlaceTheRect) {
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetPivot({0, 0});
    child->SetSizeDelta({50, 40});
    child->SetAnchoredPosition({10, 20});
    // The parent's lower left corner is at (-200, -100) from its pivot, and adding (10, 20) gives
    // (-190, -80).
    ExpectNear(LocalXY(child), {-190, -80});
    ExpectRect(child->Rect(), {0, 0, 50, 40});

    // A new pivot keeps the anchored position, so the rect turns around the pivot point.
    child->SetPivot({1, 1});
    ExpectNear(child->AnchoredPosition(), {10, 20});
    // With the pivot in its upper right corner, the rect extends only left of it and below it.
    ExpectRect(child->Rect(), {-50, -40, 50, 40});

    // Anchors spread over the top half with the pivot in the middle.
    child->SetPivot({0.5f, 0.5f});
    child->SetAnchorMin({0, 0.5f});
    child->SetAnchorMax({1, 1});
    child->SetAnchoredPosition({0, 0});
    // The anchors enclose x -200..200 and y 0..100, and the middle of that area is (0, 50).
    ExpectNear(LocalXY(child), {0, 50});
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsAnchorsAndPosition) {
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 0.5f});
    child->SetAnchoredPosition({5, 6});
    child->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    child->SetSizeWithCurrentAnchors(Axis::Vertical, 30);
    EXPECT_FLOAT_EQ(child->Rect().width, 100);
    EXPECT_FLOAT_EQ(child->Rect().height, 30);
    // The anchors enclose 400 x 100, so the size deltas become 100 - 400 = -300 and 30 - 100 =
    // -70.
    ExpectNear(child->SizeDelta(), {-300, -70});
    ExpectNear(child->AnchorMin(), {0, 0});
    ExpectNear(child->AnchorMax(), {1, 0.5f});
    ExpectNear(child->AnchoredPosition(), {5, 6});
}

TEST_F(RectTransformTest, InsetAndSizeFromEachParentEdge) {
    struct Case {
        Edge edge;
        int axis;
        float anchor;
        float nearEdge;  // the child's edge that faces the parent edge, in parent space
        float expected;
    };
    // Parent spans x -200..200 and y -100..100; inset 10, size 50.
    const Case cases[] = {{Edge::Left, 0, 0, 0, -190},
                          {Edge::Right, 0, 1, 1, 190},
                          {Edge::Bottom, 1, 0, 0, -90},
                          {Edge::Top, 1, 1, 1, 90}};
    for (const Case& c : cases) {
        auto child = MakeRect("child", parent);
        // An uneven pivot shows whether the pivot is counted in: for the left edge to lie at -190
        // with size 50, the pivot has to be at -190 + 0.25 * 50 = -177.5.
        child->SetPivot({0.25f, 0.75f});
        child->SetInsetAndSizeFromParentEdge(c.edge, 10, 50);
        const Rect r = child->Rect();
        const Vector2 local = LocalXY(child);
        const float lo = c.axis == 0 ? local.x + r.XMin() : local.y + r.YMin();
        const float hi = c.axis == 0 ? local.x + r.XMax() : local.y + r.YMax();
        // The inset fixes the edge on the named side: the low one for Left and Bottom, the high
        // one for Right and Top.
        EXPECT_NEAR(c.nearEdge == 0 ? lo : hi, c.expected, 1e-3f) << static_cast<int>(c.edge);
        EXPECT_NEAR(hi - lo, 50, 1e-3f);
        const Vector2 anchorMin = child->AnchorMin();
        const Vector2 anchorMax = child->AnchorMax();
        EXPECT_FLOAT_EQ(c.axis == 0 ? anchorMin.x : anchorMin.y, c.anchor);
        // Both anchors collapse onto the named parent edge, so a later resize of the parent
        // carries the child along with that edge.
        EXPECT_FLOAT_EQ(c.axis == 0 ? anchorMax.x : anchorMax.y, c.anchor);
    }
}

TEST_F(RectTransformTest, InsetsFromTwoEdgesThenStretchAnchorsCoverTheParent) {
    auto child = MakeRect("child", parent);
    child->SetAnchoredPosition({33, 44});
    // Inset and size 0 set the size delta and the anchored position to zero on their axis, which
    // wipes out 33 and 44. The stretch has to come after these calls, since each of them moves
    // both anchors to one edge.
    child->SetInsetAndSizeFromParentEdge(Edge::Left, 0, 0);
    child->SetInsetAndSizeFromParentEdge(Edge::Top, 0, 0);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    ExpectRect(child->Rect(), {-200, -100, 400, 200});
    ExpectNear(LocalXY(child), {0, 0});
}

TEST_F(RectTransformTest, NestedRectsKeepTheirAnchoredPositionsWhenAnAncestorChanges) {
    auto middle = MakeRect("middle", parent);
    middle->SetAnchorMin({0, 0});
    middle->SetAnchorMax({1, 1});
    middle->SetSizeDelta({0, 0});
    auto leaf = MakeRect("leaf", middle);
    leaf->SetAnchorMin({1, 1});
    leaf->SetAnchorMax({1, 1});
    leaf->SetAnchoredPosition({-10, -10});
    // The parent's upper right corner is (200, 100), less 10 on each axis.
    ExpectNear(LocalXY(leaf), {190, 90});

    parent->SetSizeDelta({1000, 500});
    ExpectNear(leaf->AnchoredPosition(), {-10, -10});
    // The change passes through the stretched middle rect: half of 1000 is 500 and half of 500 is
    // 250, each less 10.
    ExpectNear(LocalXY(leaf), {490, 240});
    EXPECT_NEAR(leaf->Position().x, parent->Position().x + 490, 1e-3f);
}

TEST_F(RectTransformTest, MovesThroughTransformBecomeTheAnchoredPosition) {
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetLocalPosition({-150, -50, 7});
    // Measured from the anchor at the parent's lower left corner (-200, -100), the point (-150,
    // -50) is (50, 50).
    ExpectNear(child->AnchoredPosition(), {50, 50});
    EXPECT_FLOAT_EQ(child->LocalPosition().z, 7);

    child->SetPosition(parent->Position() + Vector3{0, 0, 0});
    // The child now sits on the parent's pivot, which is half the parent's size away from the
    // anchored corner.
    ExpectNear(child->AnchoredPosition(), {200, 100});
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPosition) {
    auto other = MakeRect("other", nullptr);
    other->SetSizeDelta({100, 100});
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetAnchoredPosition({5, 5});
    child->SetParent(other);
    ExpectNear(child->AnchoredPosition(), {5, 5});
    // The new parent's corner is at (-50, -50), so the same anchored position (5, 5) gives (-45,
    // -45), and the child moves in the world.
    ExpectNear(LocalXY(child), {-45, -45});
}

TEST_F(RectTransformTest, CopiesKeepThePlacement) {
    auto child = MakeRect("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetAnchoredPosition({5, 5});
    child->SetLocalPosition({0, 0, 0});  // moved through Transform just before the copy
    auto copy = Instantiate(parent->GetSceneObject());
    auto copiedChild = RefCast<RectTransform>(copy->GetTransform()->GetChild(0));
    // The copy has to carry the moved place, (200, 100) from the corner, and not the (5, 5) set
    // earlier.
    ExpectNear(copiedChild->AnchoredPosition(), {200, 100});
    ExpectNear(LocalXY(copiedChild), {0, 0});
    ExpectRect(RefCast<RectTransform>(copy->GetTransform())->Rect(), {-200, -100, 400, 200});
}

TEST_F(RectTransformTest, ScreenSizeIsReadWhenTheRectIsUsed) {
    parent->SetAnchorMin({0, 0});
    parent->SetAnchorMax({1, 1});
    parent->SetSizeDelta({0, 0});
    Screen::SetSize(800, 600);
    // No setter runs on the rect after the screen changes, so the new size has to be picked up by
    // this call.
    ExpectRect(parent->Rect(), {-400, -300, 800, 600});
}

}  // namespace
