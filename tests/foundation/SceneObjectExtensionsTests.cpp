/*
 * Tests free functions that extend transforms, graphics, scroll views and components: one-axis
 * setters, alpha, scroll enabling, child listings, get-or-add and turning toward a direction. Most
 * tests build a small hierarchy, call one function and read the result back through the engine
 * objects. Missing and destroyed targets are tested together, since both must be accepted quietly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ostrel/foundation/PropertyNameAttribute.h"
#include "ostrel/foundation/SceneObjectExtensions.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "tests/support/PlayerFixture.h"

namespace {

using namespace Ostrel;
namespace Ext = Game::MethodExtensions;

// Counts creation callbacks, to see that GetOrAddComponent adds exactly when needed.
class CreateCounter : public Component {
    OSTREL_OBJECT(CreateCounter, Component)

public:
    CreateCounter() = default;
    // The count is shared by the whole process, so a test must set it to 0 before relying on it.
    static int& Created() {
        static int created = 0;
        return created;
    }

protected:
    void OnCreate() override { ++Created(); }
};

class SceneObjectExtensionsTest : public Testing::PlayerFixture {
protected:
    // Without a parent the new transform stays a root of the scene.
    static Ref<Transform> Make(const std::string& name, const Ref<Transform>& parent = nullptr) {
        auto t = SceneObject::Create(name)->GetTransform();
        if (parent) t->SetParent(parent);
        return t;
    }
    // Turns a listing into names, so that order and content are compared in one step.
    static std::vector<std::string> Names(const std::vector<Ref<Transform>>& list) {
        std::vector<std::string> names;
        for (const auto& t : list) names.push_back(t->ObjectName());
        return names;
    }
};

TEST_F(SceneObjectExtensionsTest, OneAxisSettersKeepTheOtherCoordinates) {
    auto parent = Make("parent");
    // The offset parent separates world from local values: with no rotation or scale, world x is
    // local x plus 10.
    parent->SetPosition({10, 0, 0});
    auto t = Make("t", parent);
    t->SetPosition({1, 2, 3});

    Ext::SetPositionY(t, 5);
    EXPECT_EQ(t->Position(), (Vector3{1, 5, 3}));
    Ext::SetPositionX(t, -1);
    Ext::SetPositionZ(t, 9);
    EXPECT_EQ(t->Position(), (Vector3{-1, 5, 9}));
    // World x is -1 under a parent at 10, so local x is -1 - 10 = -11.
    EXPECT_EQ(t->LocalPosition(), (Vector3{-11, 5, 9}));

    Ext::SetLocalPositionX(t, 2);
    Ext::SetLocalPositionY(t, 3);
    Ext::SetLocalPositionZ(t, 4);
    EXPECT_EQ(t->LocalPosition(), (Vector3{2, 3, 4}));
    // Local x 2 gives world x 12; y and z are equal in both spaces because the parent's are 0.
    EXPECT_EQ(t->Position(), (Vector3{12, 3, 4}));

    auto rect = RefCast<RectTransform>(SceneObject::CreateUI("rect")->GetTransform());
    rect->SetAnchoredPosition({7, 8});
    Ext::SetAnchoredPositionX(rect, 1);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{1, 8}));
    Ext::SetAnchoredPositionY(rect, 2);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{1, 2}));
}

TEST_F(SceneObjectExtensionsTest, MissingOrDestroyedTargetsDoNothing) {
    auto t = Make("t");
    // The reference t is kept, but its target is gone; from here on it must be treated like a null
    // one.
    DestroyImmediate(t->GetSceneObject());
    EXPECT_NO_THROW(Ext::SetPositionY(t, 5));
    EXPECT_NO_THROW(Ext::SetPositionY(nullptr, 5));
    EXPECT_NO_THROW(Ext::SetLocalPositionX(t, 5));
    EXPECT_NO_THROW(Ext::SetAnchoredPositionX(nullptr, 5));
    EXPECT_NO_THROW(Ext::SetAlpha(Ref<SpriteRenderer>{}, 1));
    EXPECT_NO_THROW(Ext::SetAlpha(Ref<Graphic>{}, 1));
    EXPECT_NO_THROW(Ext::CheckIfCanScroll(nullptr));
    // No value means there was no target to list, which differs from the empty list given for a
    // transform without children.
    EXPECT_FALSE(Ext::GetChilds(t).has_value());
    std::vector<Ref<Transform>> results;
    Ext::GetAllChildRecurse(t, &results);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(Ext::GetOrAddComponent<CreateCounter>(t));
    EXPECT_NO_THROW(Ext::DestroyImmediateComponentIfExist<CreateCounter>(t));
    EXPECT_NO_THROW(Ext::SetDir(t, {1, 0}));
}

TEST_F(SceneObjectExtensionsTest, AlphaIsClampedOnGraphicsOnly) {
    auto image = SceneObject::CreateUI("image")->AddComponent<Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 0.5f});
    // On a graphic, alpha is limited to 0..1: 1.5 becomes 1 and -1 becomes 0, and the colour
    // channels stay as they were.
    Ext::SetAlpha(image, 1.5f);
    EXPECT_EQ(image->Color(), (Color{0.1f, 0.2f, 0.3f, 1}));
    Ext::SetAlpha(image, -1);
    EXPECT_EQ(image->Color(), (Color{0.1f, 0.2f, 0.3f, 0}));

    auto sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->SetColor({0.4f, 0.5f, 0.6f, 1});
    // A sprite takes the value unclamped, so 1.5 is stored as it is.
    Ext::SetAlpha(sprite, 1.5f);
    EXPECT_EQ(sprite->Color(), (Color{0.4f, 0.5f, 0.6f, 1.5f}));
}

TEST_F(SceneObjectExtensionsTest, ScrollingIsEnabledOnlyWhenTheContentOverflows) {
    auto view = SceneObject::CreateUI("view");
    auto scroll = view->AddComponent<ScrollRect>();
    auto viewport = RefCast<RectTransform>(SceneObject::CreateUI("viewport")->GetTransform());
    auto content = RefCast<RectTransform>(SceneObject::CreateUI("content")->GetTransform());
    viewport->SetSizeDelta({200, 200});
    struct Case {
        Vector2 content;
        bool enabled;
    };
    // Overflow along one axis is enough: 300 x 100 is wider than the 200 x 200 viewport and 100 x
    // 300 is taller. Content of exactly 200 x 200 still fits, so the comparison is strict.
    const Case cases[] = {{{300, 100}, true}, {{100, 300}, true}, {{200, 200}, false}, {{150, 50}, false}};

    // Without content and viewport nothing changes.
    scroll->SetEnabled(false);
    Ext::CheckIfCanScroll(scroll);
    EXPECT_FALSE(scroll->Enabled());

    scroll->content = content;
    scroll->viewport = viewport;
    for (const Case& c : cases) {
        // Starts from the opposite state, so a call that changes nothing cannot pass.
        scroll->SetEnabled(!c.enabled);
        content->SetSizeDelta(c.content);
        Ext::CheckIfCanScroll(scroll);
        EXPECT_EQ(scroll->Enabled(), c.enabled) << c.content.x << " x " << c.content.y;
    }

    // A destroyed viewport counts as a missing one. Content of 10 x 10 would otherwise switch
    // scrolling off, so the view staying enabled shows that nothing was touched.
    DestroyImmediate(viewport->GetSceneObject());
    scroll->SetEnabled(true);
    content->SetSizeDelta({10, 10});
    Ext::CheckIfCanScroll(scroll);
    EXPECT_TRUE(scroll->Enabled());
}

TEST_F(SceneObjectExtensionsTest, ChildListings) {
    auto root = Make("root");
    auto a = Make("A", root);
    Make("A1", a);
    Make("B", root);

    // Only direct children are listed: A1 sits under A and must not appear.
    const auto all = Ext::GetChilds(root);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(Names(*all), (std::vector<std::string>{"A", "B"}));
    const auto onlyB = Ext::GetChilds(root, [](const Ref<Transform>& t) { return t->ObjectName() == "B"; });
    EXPECT_EQ(Names(*onlyB), (std::vector<std::string>{"B"}));
    // A1 has no children, so the listing holds a value that is an empty list.
    const auto none = Ext::GetChilds(a->GetChild(0));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    // The recursive listing appends to what the caller passes in, so "kept" survives. It goes
    // depth first with a parent ahead of its children: A, A1, then B. The root itself is left out.
    std::vector<Ref<Transform>> results{Make("kept")};
    Ext::GetAllChildRecurse(root, &results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"kept", "A", "A1", "B"}));
    EXPECT_NO_THROW(Ext::GetAllChildRecurse(root, nullptr));
}

TEST_F(SceneObjectExtensionsTest, GetOrAddComponentAddsOnlyWhenMissing) {
    CreateCounter::Created() = 0;
    auto object = SceneObject::Create("o");
    const auto t = object->GetTransform();
    auto added = Ext::GetOrAddComponent<CreateCounter>(t);
    ASSERT_TRUE(added);
    EXPECT_EQ(CreateCounter::Created(), 1);  // its creation callback ran during the add
    // A component can stand in for its object as the target; here it is the very component being
    // asked for.
    auto again = Ext::GetOrAddComponent<CreateCounter>(added);
    EXPECT_EQ(again, added);
    EXPECT_EQ(object->GetComponents<CreateCounter>().size(), 1u);
    EXPECT_EQ(CreateCounter::Created(), 1);

    Ext::DestroyImmediateComponentIfExist<CreateCounter>(t);
    // The reference turns false at once, while the object that carried the component lives on.
    EXPECT_FALSE(added);
    EXPECT_FALSE(object->GetComponent<CreateCounter>());
    EXPECT_NO_THROW(Ext::DestroyImmediateComponentIfExist<CreateCounter>(t));
    EXPECT_TRUE(object);
}

TEST_F(SceneObjectExtensionsTest, SetDirTurnsTheUpAxisTowardTheDirection) {
    struct Case {
        Vector2 up;
        float angle;
    };
    // Angles are signed and counter-clockwise from up: right is -90, left is 90 and (-1, 1) is 45.
    // The zero vector and one of length 1e-20 have no usable direction and give 0.
    const Case cases[] = {{{0, 1}, 0}, {{1, 0}, -90}, {{-1, 0}, 90},   {{0, -1}, 180},
                          {{0, 0}, 0}, {{-1, 1}, 45}, {{1e-20f, 0}, 0}};
    // The rotation set is the world one: a turned parent changes nothing of where the axes point.
    auto parent = Make("parent");
    parent->SetEulerAngles({0, 30, 40});
    for (const Case& c : cases) {
        EXPECT_NEAR(Ext::SignedAngleFromUp(c.up), c.angle, 1e-4f) << c.up.x << ", " << c.up.y;
        auto t = Make("t");
        t->SetParent(parent);
        // Starts from a tilted rotation, so it shows if SetDir merely adds to what was there.
        t->SetEulerAngles({10, 20, 30});
        Ext::SetDir(t, c.up);
        // Applying the world rotation to the local axes shows where they really point, which
        // comparing Euler angles would not, as several triples can describe one rotation.
        const Vector3 up = t->Rotation() * Vector3{0, 1, 0};
        const Vector3 forward = t->Rotation() * Vector3{0, 0, 1};
        const float length = c.up.Magnitude();
        // Mirrors the rule for directions that are too short: they leave the up axis at (0, 1).
        const Vector2 expected = length > 1e-6f ? c.up / length : Vector2{0, 1};
        EXPECT_NEAR(up.x, expected.x, 1e-4f);
        EXPECT_NEAR(up.y, expected.y, 1e-4f);
        EXPECT_NEAR(up.z, 0, 1e-4f);
        // Forward staying on z means the object turned in the x-y plane alone.
        EXPECT_NEAR(forward.z, 1, 1e-4f);
    }
}

TEST(PropertyNameAttributeTest, KeepsTheDisplayName) {
    const PropertyNameAttribute attribute("Move speed");
    EXPECT_EQ(attribute.showName, "Move speed");
}

}  // namespace
