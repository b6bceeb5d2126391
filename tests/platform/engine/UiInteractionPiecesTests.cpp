/*
 * Covers pieces that UI interaction relies on: finding components by a plain C++ interface,
 * playing animator states, layer names, component defaults and the mesh of a graphic. Small types
 * declared here stand in for application code: one interface, one component that implements it and
 * one image that draws nothing. Lookups by interface return handles that follow the component's
 * lifetime, so they can be kept across frames and tested like other references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Animator.h"
#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/LayerMask.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/VertexHelper.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

// Not derived from Component, so a lookup can reach it only through a component that also
// implements it.
class Listener {
public:
    virtual ~Listener() = default;
    virtual std::string Tag() const = 0;
};

// The macro is given Component alone as the base; Listener is a second C++ base that the interface
// lookup has to discover by itself.
class Tagged : public Component, public Listener {
    OSTREL_OBJECT(Tagged, Component)

public:
    std::string tag;
    std::string Tag() const override { return tag; }
};

// A graphic that draws nothing, as a subclass may choose.
class Blank : public Image {
    OSTREL_OBJECT(Blank, Image)

protected:
    // Clear is needed because the helper passed in may still hold the vertices of another graphic.
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

using UiPiecesTest = Testing::PlayerFixture;

TEST_F(UiPiecesTest, InterfaceLookupsFollowHierarchyOrderAndTestAsNone) {
    auto root = SceneObject::Create("root");
    auto child = SceneObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform());
    auto grandchild = SceneObject::Create("grandchild");
    grandchild->GetTransform()->SetParent(child->GetTransform());
    auto sibling = SceneObject::Create("sibling");
    sibling->GetTransform()->SetParent(root->GetTransform());
    auto tag = [](const Ref<SceneObject>& o, const char* t) { o->AddComponent<Tagged>()->tag = t; };
    tag(root, "root");
    tag(grandchild, "grandchild");
    tag(sibling, "sibling");
    tag(sibling, "sibling2");
    // Only child is switched off, yet grandchild below it counts as inactive too and drops out of
    // the lookup that passes false.
    child->SetActive(false);

    auto tags = [](const std::vector<InterfaceRef<Listener>>& list) {
        std::vector<std::string> out;
        for (const auto& l : list) out.push_back(l->Tag());
        return out;
    };
    // The walk goes depth first, so grandchild comes before sibling, and two components on one
    // object keep the order in which they were added.
    EXPECT_EQ(tags(root->GetComponentsInChildren<Listener>(true)),
              (std::vector<std::string>{"root", "grandchild", "sibling", "sibling2"}));
    EXPECT_EQ(tags(root->GetComponentsInChildren<Listener>(false)),
              (std::vector<std::string>{"root", "sibling", "sibling2"}));
    EXPECT_EQ(tags(sibling->GetComponents<Listener>()), (std::vector<std::string>{"sibling", "sibling2"}));
    // GetComponent looks at the object itself; the listener on grandchild is not found from here.
    EXPECT_FALSE(child->GetComponent<Listener>());

    // Kept across frames, a destroyed listener tests as none.
    auto kept = grandchild->GetComponent<Listener>();
    ASSERT_TRUE(kept);
    Destroy(grandchild);
    // Destroy is given a frame to take effect before the handle is tested.
    Step();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(kept == nullptr);
}

TEST_F(UiPiecesTest, AnimatorPlaysKnownStatesOnly) {
    auto animator = SceneObject::Create("a")->AddComponent<Animator>();
    animator->states = {"EnterWindow", "Show"};
    animator->Play("EnterWindow", 0, 0);
    EXPECT_EQ(animator->CurrentState(), "EnterWindow");
    Step(30);
    // Thirty frames of 1/60 second make half a second, so a state lasts one second here.
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-3f);

    animator->Play("Missing", 0, 0);
    // An unknown state leaves the running one in place, is not counted as a play and logs the
    // message below.
    EXPECT_EQ(animator->CurrentState(), "EnterWindow");
    EXPECT_EQ(animator->PlayCount(), 1);
    EXPECT_TRUE(log->Contains("Animator.GotoState: State could not be found: Missing (a (Ostrel.Animator))"));

    // A disabled animator keeps its time.
    animator->SetEnabled(false);
    const float before = animator->NormalizedTime();
    Step(10);
    EXPECT_EQ(animator->NormalizedTime(), before);
    // Play still works while the animator is disabled: the state changes and the time starts at
    // the given 0.25.
    animator->Play("Show", 0, 0.25f);
    EXPECT_EQ(animator->CurrentState(), "Show");
    EXPECT_EQ(animator->NormalizedTime(), 0.25f);
}

TEST_F(UiPiecesTest, SmallPiecesHaveTheEngineValues) {
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // An unknown name gives -1 because 0 is a real layer, Default.
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(40), "");

    auto object = SceneObject::CreateUI("o");
    EXPECT_EQ(object->AddComponent<Button>()->transition, Button::Transition::ColorTint);
    EXPECT_EQ(object->AddComponent<GraphicRaycaster>()->blockingObjects, GraphicRaycaster::BlockingObjects::None);

    // Graphics without a material share the default one.
    auto image = object->AddComponent<Image>();
    auto other = SceneObject::CreateUI("p")->AddComponent<Image>();
    ASSERT_TRUE(image->Material());
    EXPECT_EQ(image->Material(), other->Material());
    EXPECT_EQ(image->Material(), Graphic::DefaultGraphicMaterial());

    VertexHelper vh;
    image->PopulateMesh(vh);
    EXPECT_EQ(vh.CurrentVertCount(), 4);
    auto blank = SceneObject::CreateUI("b")->AddComponent<Blank>();
    // The helper still holds the four vertices of the image, so the count of 0 shows that they
    // were cleared and not merely never added.
    blank->PopulateMesh(vh);
    EXPECT_EQ(vh.CurrentVertCount(), 0);
}

}  // namespace
