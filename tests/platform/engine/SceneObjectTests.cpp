/*
 * Tests the life of scene objects and components: callback order, activation, destruction,
 * hierarchy, queries, copying and scenes. Most tests build a small hierarchy, attach recorders
 * whose tags tell them apart, and compare the shared journal with the expected sequence. Adding a
 * component to an active object runs its create and enable callbacks at once, while start, update
 * and frame end wait for Step. Objects in template space run no callbacks, which makes them
 * sources for Instantiate.
 */
#include <gtest/gtest.h>

#include <map>

#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/platform/engine/EngineTestTypes.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;
using EngineTest::Recorder;

// Enters the recorder in the type registry, from which AddComponentByRegistryEntry fetches it by
// its short name.
OSTREL_REGISTER_TYPE(EngineTest::Recorder);

namespace {

class SceneObjectTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Recorder::Journal().clear();
    }
    // Refers to the recorders' static journal, so clearing it through this name clears it for all
    // of them.
    std::vector<std::string>& journal = Recorder::Journal();
};

TEST_F(SceneObjectTest, CallbacksFollowTheFrameOrder) {
    auto object = SceneObject::Create("a");
    object->AddComponent<Recorder>();
    // Both entries are there before any step, since AddComponent runs these callbacks itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:update", "r:frameEnd"}));
    journal.clear();
    object->SetActive(false);
    // While the object is inactive this frame adds nothing to the journal.
    Step();
    // Coming back runs enable again, but neither create nor start, which belong to the component's
    // first activation and first frame.
    object->SetActive(true);
    Destroy(object);
    EXPECT_TRUE(object);  // destruction waits for the end of the frame
    Step();
    EXPECT_FALSE(object);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r:disable", "r:enable", "r:update", "r:frameEnd", "r:disable", "r:destroy"}));
}

TEST_F(SceneObjectTest, FrameCallbacksReachOverridesAlsoWhenInherited) {
    struct FrameEndOnly : Component {
        OSTREL_OBJECT(FrameEndOnly, Component)
    public:
        int frameEnds = 0;

    protected:
        void OnFrameEnd() override { ++frameEnds; }
    };
    // Overrides nothing itself, so its frame callbacks are reached only if overrides inherited
    // from a base count too.
    struct DerivedRecorder : Recorder {
        OSTREL_OBJECT(DerivedRecorder, Recorder)
    };
    auto object = SceneObject::Create("a");
    auto frameEnd = object->AddComponent<FrameEndOnly>();
    // AddComponent has already noted create and enable under the default tag "r"; only later
    // callbacks appear under "d".
    object->AddComponent<DerivedRecorder>()->tag = "d";
    Step(2);
    EXPECT_EQ(frameEnd->frameEnds, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d:update"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d:frameEnd"), 2);
}

TEST_F(SceneObjectTest, InactiveObjectCreatesItsComponentsOnFirstActivation) {
    auto object = SceneObject::Create("a");
    // Deactivation comes before the component is added, so create is held back as well as enable.
    object->SetActive(false);
    object->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    object->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(SceneObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Adder : Component {
        OSTREL_OBJECT(Adder, Component)
    public:
        Ref<Recorder> added;

    protected:
        void OnFrame() override {
            // The test for none adds one recorder in the first frame only. It is created and
            // enabled on the spot, but the frame already under way neither starts nor updates it.
            if (!added) added = GetSceneObject()->AddComponent<Recorder>();
        }
    };
    auto object = SceneObject::Create("a");
    object->AddComponent<Adder>();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:update", "r:frameEnd"}));
}

TEST_F(SceneObjectTest, DestroyedReferenceTestsAsNoneInsideAMap) {
    std::map<std::string, Ref<Recorder>> registry;
    auto object = SceneObject::Create("a");
    registry["a"] = object->AddComponent<Recorder>();
    DestroyImmediate(object);
    ASSERT_EQ(registry.size(), 1u);
    // Destruction does not take the entry out of the map; the reference stays and tests as none,
    // so a holder has to test it before use.
    EXPECT_FALSE(registry["a"]);
    EXPECT_TRUE(registry["a"] == nullptr);
    EXPECT_EQ(registry["a"]->tag, "r");  // memory stays valid
}

// Far deeper than the stack would take one call per level.
TEST_F(SceneObjectTest, DestroyingAVeryDeepHierarchyWorks) {
    auto top = SceneObject::Create("leaf", SceneObject::Space::Template);
    const auto leaf = top;
    for (int i = 0; i < 200000; ++i) {
        // Each round puts a new parent above the current top, so the leaf ends up 200000 levels
        // down.
        auto parent = SceneObject::Create("level", SceneObject::Space::Template);
        top->GetTransform()->SetParent(parent->GetTransform());
        top = parent;
    }
    DestroyImmediate(top);
    EXPECT_FALSE(top);
    EXPECT_FALSE(leaf);
}

// Children go first, each one's callbacks run once, and what a callback adds meanwhile is
// torn down as well; the surviving parent loses only the destroyed child.
TEST_F(SceneObjectTest, SubtreeTeardownRunsEachCallbackOnceChildrenFirst) {
    class Spawner : public Ostrel::Component {
        OSTREL_OBJECT(Spawner, Ostrel::Component)
    public:
        Ref<SceneObject> spawned;

    protected:
        void OnDestroy() override {
            Recorder::Journal().push_back("spawner:destroy");
            // A new child of the parent being torn down.
            spawned = SceneObject::Create("late");
            spawned->AddComponent<Recorder>()->tag = "late";
            // The new object joins root while root's children are being torn down, so a child list
            // taken before the teardown began would miss it.
            spawned->GetTransform()->SetParent(GetSceneObject()->GetTransform()->Parent());
        }
    };
    auto keep = SceneObject::Create("keep");
    auto root = SceneObject::Create("root");
    root->GetTransform()->SetParent(keep->GetTransform());
    auto sibling = SceneObject::Create("sibling");
    sibling->GetTransform()->SetParent(keep->GetTransform());
    root->AddComponent<Recorder>()->tag = "root";
    auto a = SceneObject::Create("a");
    a->GetTransform()->SetParent(root->GetTransform());
    a->AddComponent<Recorder>()->tag = "a";
    auto b = SceneObject::Create("b");
    b->GetTransform()->SetParent(a->GetTransform());
    b->AddComponent<Recorder>()->tag = "b";
    auto spawner = SceneObject::Create("spawner");
    spawner->GetTransform()->SetParent(root->GetTransform());
    auto made = spawner->AddComponent<Spawner>();
    // Drops the create and enable entries from the setup, leaving the teardown alone to be
    // compared.
    journal.clear();

    DestroyImmediate(root);
    // b lies under a and goes first, and a comes before spawner among root's children. The late
    // object is created inside the spawner's own callback, so its create and enable follow
    // "spawner:destroy"; it is then torn down before root, which goes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:disable", "b:destroy", "a:disable", "a:destroy", "spawner:destroy",
                                                 "r:create", "r:enable", "late:disable", "late:destroy", "root:disable",
                                                 "root:destroy"}));
    // The spawner is destroyed too, but the reference held here keeps its memory readable, so its
    // field can still be checked.
    EXPECT_FALSE(made->spawned);
    EXPECT_EQ(keep->GetTransform()->ChildCount(), 1u);
    EXPECT_EQ(keep->GetTransform()->GetChild(0), sibling->GetTransform());
}

TEST_F(SceneObjectTest, HierarchyPathsSiblingsAndWorldPosition) {
    auto root = SceneObject::Create("root");
    auto a = SceneObject::Create("a");
    auto b = SceneObject::Create("b");
    auto c = SceneObject::Create("c");
    a->GetTransform()->SetParent(root->GetTransform());
    b->GetTransform()->SetParent(a->GetTransform());
    c->GetTransform()->SetParent(root->GetTransform());
    // The path starts below the object it is called on, so it does not name root itself.
    EXPECT_EQ(root->GetTransform()->Find("a/b"), b->GetTransform());
    EXPECT_FALSE(root->GetTransform()->Find("a/x"));
    c->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(root->GetTransform()->GetChild(0), c->GetTransform());
    // Moving c to the front pushes a from index 0 to 1.
    EXPECT_EQ(a->GetTransform()->SiblingIndex(), 1);

    root->GetTransform()->SetLocalPosition({1, 2, 0});
    root->GetTransform()->SetLocalScale({2, 2, 2});
    a->GetTransform()->SetLocalPosition({1, 0, 0});
    // The parent's scale applies to the local offset before its position is added: x = 1 + 2 * 1 =
    // 3 and y = 2 + 2 * 0 = 2.
    EXPECT_EQ(a->GetTransform()->Position(), (Vector3{3, 2, 0}));
    a->GetTransform()->SetPosition({5, 2, 0});
    // The world position is converted back through the parent: x = (5 - 1) / 2 = 2 and y = (2 - 2)
    // / 2 = 0.
    EXPECT_EQ(a->GetTransform()->LocalPosition(), (Vector3{2, 0, 0}));

    // b is a grandchild of root, so this would close a loop; the refused call leaves root without
    // a parent, as before.
    EXPECT_THROW(root->GetTransform()->SetParent(b->GetTransform()), HierarchyError);
    EXPECT_EQ(root->GetTransform()->Parent(), nullptr);
}

TEST_F(SceneObjectTest, DeactivatingAParentDeactivatesItsSubtree) {
    auto root = SceneObject::Create("root");
    auto child = SceneObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform());
    auto recorder = child->AddComponent<Recorder>();
    root->SetActive(false);
    // The child's own flag stays set; only the state worked out through its parents changes, so it
    // would come back along with the root.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    EXPECT_EQ(journal.back(), "r:disable");
}

TEST_F(SceneObjectTest, ComponentQueriesWalkTheSubtreeParentFirst) {
    auto root = SceneObject::Create("root");
    auto a = SceneObject::Create("a");
    auto a1 = SceneObject::Create("a1");
    auto b = SceneObject::Create("b");
    a->GetTransform()->SetParent(root->GetTransform());
    a1->GetTransform()->SetParent(a->GetTransform());
    b->GetTransform()->SetParent(root->GetTransform());
    for (auto& o : {root, a, a1, b}) o->AddComponent<Recorder>()->tag = o->Name();
    b->SetActive(false);
    auto names = [](const std::vector<Ref<Recorder>>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r->tag);
        return out;
    };
    // The inactive b is left out unless the call asks for inactive objects as well.
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>()), (std::vector<std::string>{"root", "a", "a1"}));
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>(true)), (std::vector<std::string>{"root", "a", "a1", "b"}));
    // The search upwards starts at the object itself, so a1's own recorder is found before those
    // of a and root.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>()->tag, "a1");
}

TEST_F(SceneObjectTest, AddComponentByRegistryEntry) {
    auto object = SceneObject::Create("a");
    const TypeInfo& type = TypeRegistry::Instance().Get("Recorder");
    // The registry finds the type by its short name, while the full name joins the namespace and
    // the name with a dot.
    EXPECT_EQ(type.fullName, "EngineTest.Recorder");
    auto added = object->AddComponent(type);
    EXPECT_TRUE(RefCast<Recorder>(added));
    EXPECT_THROW(TypeRegistry::Instance().Get("NoSuchType"), TypeError);
    // Having type information is not enough: a type that is not a component is refused with the
    // same error as an unknown name.
    EXPECT_THROW(object->AddComponent(TypeOf<Scene>()), TypeError);
}

// A class that forgot to override a pure virtual method compiles and registers; making one
// says why it cannot be made.
class Unfinished : public Component {
    OSTREL_OBJECT(Unfinished, Component)

public:
    virtual void Promise() = 0;
};
// Declaring this constructor removes the implicit default one, so there is no way to make the
// component from its type entry alone.
class NeedsAnArgument : public Component {
    OSTREL_OBJECT(NeedsAnArgument, Component)

public:
    explicit NeedsAnArgument(int) {}
};

TEST_F(SceneObjectTest, AComponentTypeThatCannotBeMadeSaysWhy) {
    const auto object = SceneObject::Create("a");
    const std::pair<const TypeInfo*, const char*> cases[] = {
        {&TypeOf<Unfinished>(), "cannot be created: it is abstract: a pure virtual method"},
        {&TypeOf<NeedsAnArgument>(), "cannot be created: it has no default constructor"},
    };
    for (const auto& [type, reason] : cases) {
        try {
            object->AddComponent(*type);
            // Reached only when nothing was thrown; this adds a failure naming the type and lets
            // the loop go on to the next case.
            ADD_FAILURE() << type->fullName;
        } catch (const TypeError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneObjectTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    auto outside = SceneObject::Create("outside");
    auto original = SceneObject::Create("original", SceneObject::Space::Template);
    auto child = SceneObject::Create("child", SceneObject::Space::Template);
    child->GetTransform()->SetParent(original->GetTransform());
    auto rootRecorder = original->AddComponent<Recorder>();
    auto childRecorder = child->AddComponent<Recorder>();
    // The references are mixed on purpose: other and the first list entry point into the hierarchy
    // being copied, while target and the second list entry point out of it.
    rootRecorder->other = childRecorder;
    rootRecorder->target = outside;
    rootRecorder->list = {child->GetTransform(), outside->GetTransform()};
    rootRecorder->number = 7;
    EXPECT_TRUE(journal.empty());  // template space runs no callbacks

    auto copy = Instantiate(original);
    auto copied = copy->GetComponent<Recorder>();
    auto copiedChild = copy->GetTransform()->Find("child");
    ASSERT_TRUE(copied && copiedChild);
    // A reference to the original's child has to become one to the copy's child, or the copy would
    // act on its template.
    EXPECT_EQ(copied->other, copiedChild->GetSceneObject()->GetComponent<Recorder>());
    EXPECT_EQ(copied->target, outside);
    EXPECT_EQ(copied->list[0], copiedChild);
    EXPECT_EQ(copied->list[1], outside->GetTransform());
    EXPECT_EQ(copied->number, 7);
    // The copy is made outside template space, so its two recorders now run their callbacks, each
    // one's create and enable together.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:create", "r:enable"}));
    EXPECT_THROW(Instantiate(Ref<SceneObject>{}), NullReferenceError);
}

// Enough objects that their places in the copy's lookup collide, each pointing into the
// hierarchy (a sibling, its own object, a deep child) and out of it.
TEST_F(SceneObjectTest, InstantiateRemapsEveryReferenceOfAWideHierarchy) {
    constexpr std::size_t Children = 600;
    auto outside = SceneObject::Create("outside");
    auto original = SceneObject::Create("original", SceneObject::Space::Template);
    auto deep = SceneObject::Create("deep", SceneObject::Space::Template);
    std::vector<Ref<Recorder>> recorders;
    for (std::size_t i = 0; i < Children; ++i) {
        auto child = SceneObject::Create("c" + std::to_string(i), SceneObject::Space::Template);
        child->GetTransform()->SetParent(original->GetTransform());
        recorders.push_back(child->AddComponent<Recorder>());
    }
    // Hangs below the last child, so each child's list refers to an object at a lower level in
    // another branch.
    deep->GetTransform()->SetParent(recorders.back()->GetTransform());
    for (std::size_t i = 0; i < Children; ++i) {
        // The references form a ring: each child points to the next, and number 599 wraps round to
        // 0. A copy therefore meets references both to later objects and to earlier ones.
        recorders[i]->other = recorders[(i + 1) % Children];
        // Even children point to their own object, which must be remapped, and odd ones to the
        // outside object, which must not.
        recorders[i]->target = i % 2 == 0 ? recorders[i]->GetSceneObject() : outside;
        recorders[i]->list = {deep->GetTransform(), outside->GetTransform()};
        recorders[i]->number = static_cast<int>(i);
    }

    const auto copy = Instantiate(original);
    const auto& children = copy->GetTransform();
    // A fatal check, since the loop below indexes children up to this count.
    ASSERT_EQ(children->ChildCount(), Children);
    const auto copiedDeep = children->GetChild(Children - 1)->Find("deep");
    ASSERT_TRUE(copiedDeep);
    for (std::size_t i = 0; i < Children; ++i) {
        const auto copied = children->GetChild(i)->GetSceneObject()->GetComponent<Recorder>();
        const auto next = children->GetChild((i + 1) % Children)->GetSceneObject()->GetComponent<Recorder>();
        ASSERT_TRUE(copied && next);
        // The number matches the index only if the copy keeps the order of the children, which the
        // checks on the ring rely on.
        EXPECT_EQ(copied->number, static_cast<int>(i));
        EXPECT_EQ(copied->other, next) << i;
        EXPECT_EQ(copied->target, i % 2 == 0 ? copied->GetSceneObject() : outside) << i;
        EXPECT_EQ(copied->list[0], copiedDeep) << i;
        EXPECT_EQ(copied->list[1], outside->GetTransform()) << i;
    }
}

TEST_F(SceneObjectTest, UnloadingASceneDestroysItsObjectsAndRaisesActiveChanged) {
    auto second = SceneManager::CreateScene("second");
    std::vector<std::string> changes;
    SceneManager::AddActiveSceneChanged(
        [&](const Ref<Scene>&, const Ref<Scene>& next) { changes.push_back(next ? next->Name() : "none"); });
    // New objects go into the active scene, which is still the first one, because creating a
    // second scene did not switch to it.
    auto object = SceneObject::Create("in main");
    SceneManager::UnloadScene(SceneManager::ActiveScene());
    EXPECT_FALSE(object);
    EXPECT_EQ(SceneManager::ActiveScene(), second);
    // The remaining scene takes over, and the change is reported exactly once.
    EXPECT_EQ(changes, (std::vector<std::string>{"second"}));
}

TEST_F(SceneObjectTest, SceneRootsKeepTheirOrderAsRootsLeaveAndReturn) {
    const auto rootNames = [] {
        std::vector<std::string> names;
        for (const auto& root : SceneManager::ActiveScene()->RootObjects()) names.push_back(root->Name());
        return names;
    };
    std::vector<Ref<SceneObject>> r;
    for (int i = 0; i < 6; ++i) r.push_back(SceneObject::Create("r" + std::to_string(i)));
    DestroyImmediate(r[1]);
    // Becoming a child takes r3 out of the roots, just as destruction took r1 out.
    r[3]->GetTransform()->SetParent(r[0]->GetTransform());
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"r0", "r2", "r4", "r5"}));
    DestroyImmediate(r[4]);
    DestroyImmediate(r[2]);  // more places left than roots: the list closes up
    // Destroyed objects keep their places in r, so r6 is found at index 6.
    r.push_back(SceneObject::Create("r6"));
    // A returning root goes to the end, behind r6, and not back to its old place.
    r[3]->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"r0", "r5", "r6", "r3"}));
    // Sibling indexes count the roots that are left, r0, r5, r6 and r3, without the gaps of those
    // that went.
    EXPECT_EQ(r[5]->GetTransform()->SiblingIndex(), 1);
    EXPECT_EQ(r[3]->GetTransform()->SiblingIndex(), 3);
    r[6]->AddComponent<Recorder>()->tag = "late root";
    EXPECT_EQ(SceneManager::FindFirstComponent<Recorder>()->tag, "late root");
}

TEST_F(SceneObjectTest, FindFirstComponentSkipsInactiveObjects) {
    auto inactive = SceneObject::Create("a");
    inactive->AddComponent<Recorder>()->tag = "inactive";
    inactive->SetActive(false);
    // The only recorder is on an inactive object, so the search returns none rather than falling
    // back to it.
    EXPECT_FALSE(SceneManager::FindFirstComponent<Recorder>());
    auto active = SceneObject::Create("b");
    active->AddComponent<Recorder>()->tag = "active";
    EXPECT_EQ(SceneManager::FindFirstComponent<Recorder>()->tag, "active");
}

TEST_F(SceneObjectTest, ExceptionInACallbackIsLoggedAndOthersRun) {
    struct Thrower : Component {
        OSTREL_OBJECT(Thrower, Component)
    protected:
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    auto object = SceneObject::Create("a");
    // The thrower is added before the recorder, so the recorder's update shows that the frame went
    // on after the exception.
    object->AddComponent<Thrower>();
    object->AddComponent<Recorder>();
    Step();
    // The exception's message arrives as one logged error and does not leave Step.
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"boom"}));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r:update"), journal.end());
}

}  // namespace
