/*
 * Checks CameraManager on a complete rig: camera sizes, screen bounds, framing, vertical moves,
 * shakes and scene changes. BuildScene runs the immediate part of the set-up and the next Step the
 * delayed part, which sets the sizes. The light vector, the framing and the shake countdown
 * advance only after StartWork, whereas moves run without it. Expected values count 60 frames to a
 * second of unscaled time, so changing the frame length would invalidate the step counts.
 */
#include <gtest/gtest.h>

#include "ostrel/foundation/GameInfo.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/camera/CameraRig.h"

namespace CameraTests {
namespace {

using Ostrel::Camera;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Ostrel::Shader;
using Ostrel::Vector3;
using Ostrel::Vector4;

// Height over width times the scene's size of 5, which keeps the half width at 5: 8.889 x 1080 /
// 1920 = 5.
constexpr float portraitSize = 1920.0f / 1080.0f * 5;  // ≈ 8.889

class CameraManagerTest : public CameraFixture {};

TEST_F(CameraManagerTest, SetUpSizesTheCamerasForAPortraitScreen) {
    BuildScene({});
    // Published before the sizes change: the ratio of the sizes the scene gave.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightRTScale"), 3.0f / 5.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_LightRT"), lightRT);
    EXPECT_TRUE(lightCam->GetSceneObject()->ActiveSelf());
    // The new sizes come with the delayed part, so the lens still has the scene's value here.
    EXPECT_EQ(vc->lens.orthographicSize, 5);

    Step();
    EXPECT_NEAR(vc->lens.orthographicSize, 8.889f, 1e-3f);
    EXPECT_NEAR(lightCam->orthographicSize, 9.889f, 1e-3f);
    EXPECT_NEAR(gameCamera->orthographicSize, 8.889f, 1e-3f);  // the driver copied the lens

    // The light camera's view rectangle reaches the shaders once the work runs.
    lightCam->GetTransform()->SetPosition({1, 2, 0});
    Step();
    // Set-up alone does not publish the rectangle; it stays zero until StartWork.
    EXPECT_EQ(Shader::GetGlobalVector("_LightCamProperty"), (Vector4{}));
    manager->StartWork();
    Step();
    const Vector4 rect = Shader::GetGlobalVector("_LightCamProperty");
    // The rectangle is the lower left corner followed by the full width and height: from (1, 2)
    // with a half size of 9.889 that is -8.889, -7.889, 19.778 and 19.778.
    EXPECT_NEAR(rect.x, 1 - 9.889f, 1e-3f);
    EXPECT_NEAR(rect.y, 2 - 9.889f, 1e-3f);
    EXPECT_NEAR(rect.z, 2 * 9.889f, 1e-3f);
    EXPECT_NEAR(rect.w, 2 * 9.889f, 1e-3f);
    EXPECT_TRUE(log->Errors().empty());

    manager->StopLightCam();
    EXPECT_FALSE(lightCam->GetSceneObject()->ActiveSelf());
    // Stopping switches the camera object off but leaves the texture published.
    EXPECT_EQ(Shader::GetGlobalTexture("_LightRT"), lightRT);
    manager->ActiveLightCam();
    // Activating again publishes the ratio of the present sizes, about 1.1125, in place of the 0.6
    // from set-up.
    EXPECT_NEAR(Shader::GetGlobalFloat("_LightRTScale"), 9.889f / 8.889f, 1e-4f);
}

TEST_F(CameraManagerTest, ScreenBoundsAreMeasuredOnceAndFollowTheCamera) {
    BuildScene({});
    Step();
    gameCamera->GetTransform()->SetPosition({0, 5, -10});
    manager->SetScreenBound();
    EXPECT_NEAR(GameInfo::screenRight, 5, 1e-4f);
    EXPECT_NEAR(GameInfo::screenLeft, -5, 1e-4f);
    EXPECT_NEAR(GameInfo::screenTop, 5 + portraitSize, 1e-4f);
    EXPECT_NEAR(GameInfo::screenBottom, 5 - portraitSize, 1e-4f);
    // One unit below the top of the screen: 12.889 against 13.889.
    EXPECT_NEAR(GameInfo::attackableTop, 4 + portraitSize, 1e-4f);

    // A later size is not seen; a later position is.
    gameCamera->orthographicSize = 2;
    gameCamera->GetTransform()->SetPosition({1, 0, -10});
    manager->SetScreenBound();
    // The half width of 5 from the first call is reused: 1 + 5 = 6. Measuring again at size 2
    // would give 1 + 1.125 = 2.125.
    EXPECT_NEAR(GameInfo::screenRight, 6, 1e-4f);
    EXPECT_NEAR(GameInfo::screenBottom, -portraitSize, 1e-4f);
}

TEST_F(CameraManagerTest, FramingMovesTowardItsTargetAndStopsExactlyOnIt) {
    BuildScene({});
    Step();
    struct Case {
        float start;
        int framesBefore;  // still short of 0.63 after these frames, on it two frames later
    };
    // Framing moves 0.3 a second, or 0.005 a frame. From 0.5 the distance of 0.13 takes 26 frames;
    // from 0.8125 the distance of 0.1825 takes 36.5, so the 37th frame arrives.
    for (const Case c : {Case{0.5f, 25}, Case{0.8125f, 36}}) {
        Framing()->screenY = c.start;
        manager->StartWork();
        Step(c.framesBefore);
        EXPECT_NE(Framing()->screenY, 0.63f) << c.start;
        EXPECT_NEAR(Framing()->screenY, c.start + (c.start < 0.63f ? 0.3f : -0.3f) * c.framesBefore / 60, 1e-4f);
        Step(2);
        // Compared exactly, because the last step has to land on the target and not swing around
        // it.
        EXPECT_EQ(Framing()->screenY, 0.63f) << c.start;
        Step(30);
        EXPECT_EQ(Framing()->screenY, 0.63f) << c.start;
    }

    manager->SetFollowOffsetY(2);  // no bounds
    Step(60);
    // 60 frames at 0.3 a second add 0.3 to 0.63. The new target lies further off, so it does not
    // cut the movement short.
    EXPECT_NEAR(Framing()->screenY, 0.93f, 1e-4f);
}

TEST_F(CameraManagerTest, FramingWaitsForStartWork) {
    BuildScene({});
    Framing()->screenY = 0.5f;
    // With the work running, 30 frames would be enough to cover the 0.13 to the target.
    Step(30);
    EXPECT_EQ(Framing()->screenY, 0.5f);
}

TEST_F(CameraManagerTest, MoveToTopStopsFollowingUntilANewTarget) {
    BuildScene({});
    const auto player = SceneObject::Create("Player")->GetTransform();
    manager->SetFollowTar(player);
    Step();
    EXPECT_NEAR(manager->GetCurY(), 0, 1e-4f);

    auto task = manager->MoveToTop();
    // The follow target is dropped as soon as the move starts, so that it cannot pull the camera
    // back during the tween.
    EXPECT_FALSE(vc->follow);
    Step(60);
    EXPECT_FLOAT_EQ(manager->GetCurY(), 4);
    EXPECT_NEAR(gameCamera->GetTransform()->Position().y, 4, 1e-4f);
    RunUntilDone(task, 5);

    player->SetPosition({0, -3, 0});
    // The player's new position has no effect while nothing is followed; y stays at 4 until
    // SetFollowTar is called again.
    Step();
    EXPECT_FALSE(Ostrel::Tweens::IsTweening(vc->GetTransform()));
    EXPECT_EQ(manager->GetCurY(), 4);
    manager->SetFollowTar(player);
    Step();
    EXPECT_NEAR(manager->GetCurY(), -3, 1e-4f);
}

TEST_F(CameraManagerTest, MoveToTopCompletesAfterASecondOfScaledTime) {
    BuildScene({});
    auto task = manager->MoveToTop();
    // One frame short of a second; the two frames after it go past the end and leave room for
    // rounding.
    Step(59);
    EXPECT_FALSE(task.IsCompleted());
    Step(2);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(CameraManagerTest, DirectSetDuringAMoveStopsItWhereItIs) {
    BuildScene({});
    // An x other than 0 makes it visible that DirectSetCamPosY resets x to 0 while z keeps its
    // -10.
    rig->GetTransform()->SetPosition({3, 0, -10});
    Step();
    manager->MoveCamY(10, 1);
    Step(30);
    const float midway = manager->GetCurY();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 10);

    manager->DirectSetCamPosY(2);
    EXPECT_EQ(vc->GetTransform()->Position(), (Vector3{0, 2, -10}));
    EXPECT_EQ(gameCamera->GetTransform()->Position(), (Vector3{0, 2, -10}));
    EXPECT_FALSE(Ostrel::Tweens::IsTweening(vc->GetTransform()));
    // Longer than the half second the move had left, so a tween still alive would shift the
    // camera.
    Step(60);
    EXPECT_EQ(vc->GetTransform()->Position(), (Vector3{0, 2, -10}));
    manager->KillMoveCamTweener();  // nothing left to stop
}

TEST_F(CameraManagerTest, AnOverlappedMoveCanStillBeStoppedAfterTheFirstEnds) {
    BuildScene({});
    Step();
    manager->MoveCamY(10, 0.5f);
    Step(6);
    manager->MoveCamY(-10, 2);  // the first runs on beside it
    // The first move ends 24 frames into these 40, while the second needs 120 and is still
    // running. The end of the first must not lose track of the second, or the direct set below
    // could not stop it.
    Step(40);                   // the first has completed
    manager->DirectSetCamPosY(2);
    Step(30);
    EXPECT_EQ(manager->GetCurY(), 2);
}

TEST_F(CameraManagerTest, ShakeLastsATenthOfTwoSecondsOfWork) {
    BuildScene({});
    Step();
    manager->Shake();
    // More than the 12 frames of a shake, which shows that the countdown belongs to the work and
    // not to the shake itself.
    Step(30);  // no work yet: the shake holds
    EXPECT_EQ(Noise()->amplitudeGain, 0.2f);

    manager->StartWork();
    Step(6);
    manager->Shake();  // restarts the 0.2 s
    // 17 frames after the first shake but only 11 after the second, so the gain still holds; two
    // more pass the twelfth.
    Step(11);
    EXPECT_EQ(Noise()->amplitudeGain, 0.2f);
    Step(2);
    EXPECT_EQ(Noise()->amplitudeGain, 0);
}

TEST_F(CameraManagerTest, AShakeMovesOnlyTheGameCamera) {
    BuildScene({});
    Step();
    manager->StartWork();
    manager->Shake();
    Step(3);
    EXPECT_NE(gameCamera->GetTransform()->Position().y, 0);
    EXPECT_EQ(vc->GetTransform()->Position().y, 0);
    // 15 frames in all, past the shake's 12, after which the game camera is back exactly on the
    // virtual camera.
    Step(12);
    EXPECT_EQ(gameCamera->GetTransform()->Position().y, 0);
}

TEST_F(CameraManagerTest, FramingAndShakeCountScaledTimeAndTheLightViewKeepsTheTexturesShape) {
    BuildScene({});
    // A texture twice as wide as high, in place before the set-up measures the light view.
    const auto wide = Ostrel::RenderTexture::Create("WideLightRT", 1024, 512);
    SetReference(*manager, "lightRT", wide);
    Step();
    const float s = lightCam->orthographicSize;
    manager->StartWork();
    Step();
    const Vector4 rect = Shader::GetGlobalVector("_LightCamProperty");
    EXPECT_NEAR(rect.z, 2 * s * 2, 1e-3f);  // 2 x half width, half width = s x 1024 / 512
    EXPECT_NEAR(rect.w, 2 * s, 1e-3f);

    Ostrel::Time::SetTimeScale(0.5f);
    Framing()->screenY = 0.5f;
    manager->Shake();
    Step(20);  // 20 frames of 1/120 s of scaled time each
    // 20 / 120 s at 0.3 a second adds 0.05, giving 0.55, still short of the 0.63 target.
    EXPECT_NEAR(Framing()->screenY, 0.5f + 0.3f * 20 / 120, 1e-4f);
    EXPECT_EQ(Noise()->amplitudeGain, 0.2f);  // 0.2 s of scaled time take 24 frames
    Step(5);
    EXPECT_EQ(Noise()->amplitudeGain, 0);
}

TEST_F(CameraManagerTest, SceneChangeRefillsTheGameCamera) {
    BuildScene({});
    EXPECT_EQ(manager->GameCamera(), gameCamera);
    const auto next = Ostrel::SceneManager::CreateScene("Level");
    Ostrel::SceneManager::SetActiveScene(next);
    const auto other = SceneObject::Create("Level Camera")->AddComponent<Camera>();
    other->isMainCamera = true;
    // The first camera is still live and main, but the refill asks the engine again.
    gameCamera->GetSceneObject()->SetActive(false);
    // Changing the active scene is what triggers the refill, so the old camera has to be inactive
    // before this call.
    Ostrel::SceneManager::SetActiveScene(Ostrel::SceneManager::LoadedScenes().front());
    EXPECT_EQ(manager->GameCamera(), other);
}

TEST_F(CameraManagerTest, DestroyedDuringTheSetUpWaitItsSetUpStillEnds) {
    BuildScene({});
    // No frame has run since BuildScene, so the set-up is still in its wait when its object is
    // destroyed.
    Ostrel::DestroyImmediate(manager->GetSceneObject());
    Step(2);
    // The suspended set-up kept the manager's memory; the scene's cameras are still there.
    EXPECT_TRUE(log->Errors().empty());
    EXPECT_NEAR(vc->lens.orthographicSize, 8.889f, 1e-3f);
}

TEST_F(CameraManagerTest, SceneChangeAfterTheManagerIsGone) {
    BuildScene({});
    Ostrel::DestroyImmediate(manager->GetSceneObject());
    const auto next = Ostrel::SceneManager::CreateScene("Level");
    // A scene change that still reached for the destroyed manager would leave an error in the log.
    Ostrel::SceneManager::SetActiveScene(next);
    Step();
    EXPECT_TRUE(log->Errors().empty());
}

}  // namespace
}  // namespace CameraTests
