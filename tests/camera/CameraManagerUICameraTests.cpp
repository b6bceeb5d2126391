/*
 * Checks which camera the manager's UICamera() answers while the window manager's uiCam is set,
 * replaced and destroyed. A test builds the rig scene first, since that fills manager, and then
 * makes a window manager itself or leaves UICamera() to bring one about.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "tests/camera/CameraRig.h"
#include "ostrel/ui/core/UIManager.h"

namespace CameraTests {
namespace {

using Ostrel::Camera;
using Ostrel::Ref;
using Ostrel::SceneObject;

class CameraManagerUICameraTest : public CameraFixture {
protected:
    // A window manager whose scene object sets the UI camera, as the UI root's template does.
    Ref<Game::UI::UIManager> MakeWindowManager(const Ref<Camera>& camera) {
        const auto object = SceneObject::Create("UIManager");
        // Keep the object inactive until uiCam is set, so the window manager first becomes active
        // with its camera in place.
        object->SetActive(false);
        auto windows = object->AddComponent<Game::UI::UIManager>();
        windows->uiCam = camera;
        object->SetActive(true);
        return windows;
    }

    static Ref<Camera> MakeCamera(const char* name) { return SceneObject::Create(name)->AddComponent<Camera>(); }
};

TEST_F(CameraManagerUICameraTest, TheWindowManagersCameraIsKeptUntilItIsDestroyed) {
    BuildScene({});
    const auto first = MakeCamera("UI Camera");
    const auto windows = MakeWindowManager(first);
    EXPECT_EQ(manager->UICamera(), first);

    const auto second = MakeCamera("UI Camera 2");
    windows->uiCam = second;
    EXPECT_EQ(manager->UICamera(), first);  // kept while alive
    Ostrel::DestroyImmediate(first->GetSceneObject());
    EXPECT_EQ(manager->UICamera(), second);
}

TEST_F(CameraManagerUICameraTest, AWindowManagerMadeOnFirstUseHasNoCamera) {
    BuildScene({});
    // No window manager exists yet. This call brings one about, which the next line finds, and
    // with no uiCam set the answer is empty.
    EXPECT_FALSE(manager->UICamera());
    EXPECT_TRUE(Game::UI::UIManager::InstanceNotAutoCreate());
}

TEST_F(CameraManagerUICameraTest, AfterTheWindowManagerIsGoneTheUICameraRaises) {
    BuildScene({});
    const auto windows = MakeWindowManager(MakeCamera("UI Camera"));
    // The camera goes first because it is reached through windows, which must still be alive here.
    Ostrel::DestroyImmediate(windows->uiCam->GetSceneObject());
    Ostrel::DestroyImmediate(windows->GetSceneObject());
    EXPECT_THROW(manager->UICamera(), Ostrel::NullReferenceError);
    EXPECT_TRUE(log->Contains("Game.UI.UIManager null error"));
}

}  // namespace
}  // namespace CameraTests
