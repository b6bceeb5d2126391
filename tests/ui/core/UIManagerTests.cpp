/*
 * Checks UIManager as a whole: canvas scaling, layer roots and depths, window queries, pointer
 * tests, coordinate conversion, windows found in the scene, and template loading. Tests that
 * depend on what the manager finds at startup prepare the screen, the scene under uiRoot or the
 * templates first and call MakeManager afterwards. Results are read from the manager, the shared
 * journal and the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "tests/ui/core/UiCoreFixture.h"

using namespace UiCoreTest;
using Game::UI::BaseWindow;
using Game::UI::UIManager;
using Game::UI::UIWindowType;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Strings = std::vector<std::string>;

namespace {

// Opens the protected layer operations to the tests.
struct LayerAccess : UIManager {
    // Naming the protected member through LayerAccess satisfies the access check, while the
    // resulting pointer has UIManager's member type. It can therefore be applied to a plain
    // UIManager, and no LayerAccess object is ever created.
    static Ref<Ostrel::Transform> Root(UIManager& m, UIWindowType t) {
        return (m.*(&LayerAccess::GetTargetWindowRoot))(t);
    }
    static int Depth(UIManager& m, UIWindowType t) { return (m.*(&LayerAccess::GetTargetWindowBaseDepth))(t); }
};

class UIManagerTest : public UiCoreFixture {};

TEST_F(UIManagerTest, CanvasScalerRuleFollowsTheScreenShape) {
    // Width over height is 0.75 for the first case, 0.45 for the second and 0.5625 for the third.
    // Only the first counts as wide and gets a match of 1; the others keep the 0.25 set before the
    // manager starts.
    struct Case {
        int width, height;
        float match;
        bool wide;
    };
    for (const Case& c :
         {Case{1440, 1920, 1.0f, true}, Case{1080, 2400, 0.25f, false}, Case{1080, 1920, 0.25f, false}}) {
        Ostrel::Screen::SetSize(c.width, c.height);
        // This flag is static and outlives each manager. Without the reset, the true left by the
        // first case would carry over into the next.
        UIManager::isWidthScreen = false;
        uiRoot->GetComponent<Ostrel::CanvasScaler>()->matchWidthOrHeight = 0.25f;
        MakeManager();
        EXPECT_FLOAT_EQ(manager->m_uiRootCanvasScaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
        EXPECT_EQ(UIManager::isWidthScreen, c.wide) << c.width << "x" << c.height;
        Ostrel::DestroyImmediate(manager->GetSceneObject());
    }
}

TEST_F(UIManagerTest, LayerRootsAndBaseDepths) {
    MakeManager();
    EXPECT_EQ(LayerAccess::Depth(*manager, UIWindowType::Normal), 100);
    EXPECT_EQ(LayerAccess::Depth(*manager, UIWindowType::Debug), 5000);
    // A value outside the enum gets the fallback depth 1 and no root.
    EXPECT_EQ(LayerAccess::Depth(*manager, static_cast<UIWindowType>(42)), 1);
    EXPECT_FALSE(LayerAccess::Root(*manager, static_cast<UIWindowType>(42)));

    const auto top = LayerAccess::Root(*manager, UIWindowType::Top);
    ASSERT_TRUE(top);
    // Asking twice gives the same root. It is created on demand and remembered, and after it is
    // destroyed a new one is made, as the end of the test shows.
    EXPECT_EQ(LayerAccess::Root(*manager, UIWindowType::Top), top);
    EXPECT_EQ(top->GetSceneObject()->Name(), "TopRoot");
    EXPECT_EQ(top->Parent(), uiRoot->GetTransform());
    EXPECT_EQ(top->GetSceneObject()->Layer(), 5);
    const auto rect = Ostrel::RefCast<Ostrel::RectTransform>(top);
    EXPECT_EQ(rect->AnchorMin(), (Ostrel::Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (Ostrel::Vector2{1, 1}));
    // Anchors from (0,0) to (1,1) stretch the layer over its parent, so it takes the root's full
    // size.
    EXPECT_EQ(rect->Rect().Size(), (Ostrel::Vector2{1080, 1920}));
    Ostrel::DestroyImmediate(top->GetSceneObject());
    const auto again = LayerAccess::Root(*manager, UIWindowType::Top);
    ASSERT_TRUE(again);
    EXPECT_NE(again, top);
}

TEST_F(UIManagerTest, QueriesOnShowingWindows) {
    AddTemplates({{"WindowA", WindowTemplate("WindowA")}, {"WindowB", WindowTemplate("WindowB")}});
    MakeManager();
    // With nothing showing the result holds no value at all, not an empty list, so callers must
    // test it before use.
    EXPECT_FALSE(manager->GetAllShowingWindows().has_value());
    // A null type gives a task that is already complete and yields no window.
    auto none = manager->ShowWindow(nullptr);
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_FALSE(none.Result());
    EXPECT_FALSE(manager->IsWindowShown(nullptr));

    const auto a = Show<WindowA>();
    Show<WindowB>();
    EXPECT_EQ(manager->GetAllShowingWindows()->size(), 2u);
    EXPECT_TRUE(manager->IsWindowShown(&Ostrel::TypeOf<WindowA>()));
    EXPECT_EQ(manager->GetWindow<WindowA>(), a);
    EXPECT_FALSE(manager->GetWindow<WindowC>());

    // A destroyed window object is ignored by the window forms.
    Ostrel::DestroyImmediate(a->GetSceneObject());
    // The reference still exists but its object is gone. Both calls must tolerate that.
    manager->HideWindow(Ref<BaseWindow>(a));
    manager->DestroyWindow(Ref<BaseWindow>(a));
    EXPECT_FALSE(manager->IsWindowShown<WindowA>());  // a dead entry counts as gone
}

TEST_F(UIManagerTest, PointerQueries) {
    MakeManager();
    // No touch has been injected yet, so there is no point to test.
    EXPECT_FALSE(manager->IsPointingRect({100, 500, 0}, {300, 200, 0}));
    struct Case {
        Ostrel::Vector2 touch;
        bool inside;
    };
    // The corners are top left (100, 500) and bottom right (300, 200). Points on an edge count as
    // outside: y 200 fails and y 201 passes. The z values 9 and -9 play no part.
    for (const Case& c : {Case{{200, 300}, true}, Case{{100, 300}, false}, Case{{300, 300}, false},
                          Case{{200, 500}, false}, Case{{200, 200}, false}, Case{{200, 201}, true}}) {
        Ostrel::Input::InjectTouch({0, c.touch, Ostrel::TouchPhase::Stationary});
        Step();
        EXPECT_EQ(manager->IsPointingRect({100, 500, 9}, {300, 200, -9}), c.inside) << c.touch.x << "," << c.touch.y;
    }
    // Over the root canvas's own graphics only: it has none, so nothing is touched.
    EXPECT_FALSE(manager->IsTouchingUI());
    uiRoot->AddComponent<Ostrel::Image>();
    Ostrel::Input::InjectTouch({2, {10, 10}, Ostrel::TouchPhase::Began});
    Step();
    EXPECT_TRUE(manager->IsTouchingUI());
}

TEST_F(UIManagerTest, NoEventSystemMeansNoTouch) {
    Ostrel::DestroyImmediate(Ostrel::EventSystem::Current()->GetSceneObject());
    MakeManager();
    EXPECT_FALSE(manager->IsTouchingUI());
}

TEST_F(UIManagerTest, CanvasSizes) {
    MakeManager();
    EXPECT_EQ(manager->GetCanvasDesignResolution(), (Ostrel::Vector2{1080, 1920}));
    Ostrel::Screen::SetSize(540, 960);
    // At 540x960 the canvas scale is 0.5, and 540 / 0.5 = 1080 and 960 / 0.5 = 1920, so the active
    // size stays at the design size.
    EXPECT_EQ(manager->GetCanvasActiveSize(), (Ostrel::Vector2{1080, 1920}));  // half the scale
    manager->m_uiRootCanvasScaler = nullptr;
    manager->m_uiRootCanvas = nullptr;
    // Without scaler and canvas both queries fall back to the screen size in pixels.
    EXPECT_EQ(manager->GetCanvasDesignResolution(), (Ostrel::Vector2{540, 960}));
    EXPECT_EQ(manager->GetCanvasActiveSize(), (Ostrel::Vector2{540, 960}));
}

TEST_F(UIManagerTest, PointConversionsGoThroughTheUiCamera) {
    MakeManager();
    auto camera = SceneObject::Create("UICamera")->AddComponent<Ostrel::Camera>();
    camera->GetTransform()->SetPosition({0, 0, -10});
    // Half the view height is 960 units, so a screen 1920 pixels high maps one pixel to one unit.
    // The screen point (648, 864) lies 108 right of and 96 below the centre (540, 960), which
    // gives the world point (108, -96).
    camera->orthographicSize = 960;
    manager->uiCam = camera;
    uiRoot->GetTransform()->SetPosition({0, 0, 25});
    const Ostrel::Vector3 world = manager->ScreenToUIWorldPoint({540 + 108, 960 - 96, 10});
    EXPECT_NEAR(world.x, 108, 1e-3);
    EXPECT_NEAR(world.y, -96, 1e-3);
    EXPECT_EQ(world.z, 25);  // the root canvas's depth, not the camera's distance
    const Ostrel::Vector2 back = manager->UIWorldToScreenPoint(world);
    EXPECT_NEAR(back.x, 648, 1e-3);
    EXPECT_NEAR(back.y, 864, 1e-3);
}

// Such windows are initialised and moved under their layer root with their local position kept,
// but no show hook runs and they don't count as shown. The active one also gets its layer's base
// depth, 100 for Normal, and its mask.
TEST_F(UIManagerTest, WindowsAlreadyUnderTheRootAreSetUpWithoutShowing) {
    auto placed = SceneObject::CreateUI("placed");
    placed->GetTransform()->SetParent(uiRoot->GetTransform());
    placed->GetTransform()->SetLocalPosition({12, 34, 0});
    placed->AddComponent<Ostrel::Canvas>();
    placed->AddComponent<WindowB>()->mask = 2;
    auto hidden = SceneObject::CreateUI("hidden");
    hidden->GetTransform()->SetParent(uiRoot->GetTransform());
    hidden->AddComponent<Ostrel::Canvas>();
    hidden->AddComponent<WindowC>();
    hidden->SetActive(false);
    MakeManager();

    const auto b = manager->GetWindow<WindowB>();
    ASSERT_TRUE(b);
    EXPECT_FALSE(manager->IsWindowShown<WindowB>());
    EXPECT_EQ(b->GetTransform()->Parent()->GetSceneObject()->Name(), "NormalRoot");
    EXPECT_EQ(b->GetTransform()->LocalPosition(), (Ostrel::Vector3{12, 34, 0}));  // kept
    EXPECT_EQ(b->MinPanelDepth(), 100);
    EXPECT_TRUE(b->HasColliderBg());
    const auto c = manager->GetWindow<WindowC>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->MinPanelDepth(), 1);  // inactive: no depth or mask yet
    EXPECT_EQ(TakeJournal(), (Strings{"WindowB:OnInit", "WindowB:OnInitEnd", "WindowB:OnAddBgMask", "WindowC:OnInit",
                                      "WindowC:OnInitEnd"}));
}

TEST_F(UIManagerTest, WithoutRootCanvasShowsAreRefusedAndLeaveNothing) {
    AddTemplates({{"WindowA", WindowTemplate("WindowA")}});
    MakeManager(false);
    auto show = manager->ShowWindow<WindowA>();
    EXPECT_FALSE(RunUntilDone(show, 20));
    // The refusal is logged twice, first with its cause and then by the failed creation with the
    // window path.
    EXPECT_EQ(log->Errors(), (Strings{"UIManager has no root canvas, can't create window! window = WindowA",
                                      "CreateWindow() failed! windowPath = WindowA"}));
    int copies = 0;
    // Each comparison adds 0 or 1, so the sum counts the root objects named after the window. A
    // half-created copy left in the scene would make it 1.
    for (const auto& root : Ostrel::SceneManager::ActiveScene()->RootObjects()) copies += root->Name() == "WindowA";
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(UIManagerTest, LoadTemplateReadsTheBuiltInResources) {
    MakeManager();
    const auto folder = std::filesystem::path(dataPath) / "content";
    Ostrel::Catalog::Current().SetRuntimePath(folder);
    std::filesystem::create_directories(folder / "Resources" / "UITemplates");
    // The file must exist before the load. The name "UITemplates/UI Root" is looked up below
    // Resources in the runtime path, with .json appended.
    Ostrel::Files::WriteAtomically((folder / "Resources" / "UITemplates" / "UI Root.json").string(),
                                   R"({ "name": "UI Root", "ui": true })");
    const auto loaded = manager->LoadTemplate("UITemplates/UI Root");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "UI Root");
    EXPECT_TRUE(loaded->InTemplateSpace());
    for (const char* bad : {"../secret", "/etc/passwd", "UITemplates/missing", ""}) {
        // Cleared on each pass so that the count below covers this name alone: each refused name
        // gives no template and exactly one error.
        log->Clear();
        EXPECT_FALSE(manager->LoadTemplate(bad)) << bad;
        EXPECT_EQ(log->Errors().size(), 1u) << bad;
    }
}

}  // namespace
