/*
 * Leaves one part of the camera rig out, or destroys it, and checks where CameraManager stops and
 * what it had already done by then. A flag set to true in BuildScene's argument names the part to
 * leave out. Set-up has a part that runs at once and a part that runs a frame later; a missing
 * piece in either, or in the per-frame work, is logged as an error, while a direct call raises
 * NullReferenceError.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Shader.h"
#include "tests/camera/CameraRig.h"

namespace CameraTests {
namespace {

using Ostrel::NullReferenceError;
using Ostrel::Shader;
using Ostrel::Vector4;

class CameraManagerFailureTest : public CameraFixture {};

TEST_F(CameraManagerFailureTest, AServiceMadeOnFirstUseStopsAtTheLightCamera) {
    const auto made = CameraManager::Instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"CameraManager: no lightCam"}));
    Step(3);
    EXPECT_EQ(log->Errors().size(), 1u);  // the rest of the set-up never runs
}

TEST_F(CameraManagerFailureTest, MissingVirtualCameraEndsTheSetUpAfterAFrame) {
    BuildScene({.vc = true});
    EXPECT_TRUE(log->Errors().empty());
    EXPECT_TRUE(lightCam->GetSceneObject()->ActiveSelf());
    Step();
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"CameraManager: no vc"}));
    // Still the size the scene gave, because the delayed part stopped before it changed any size.
    EXPECT_EQ(lightCam->orthographicSize, 3);
}

TEST_F(CameraManagerFailureTest, MissingTextureEndsTheSetUpAfterTheSizes) {
    BuildScene({.lightRT = true});
    EXPECT_EQ(Shader::GetGlobalTexture("_LightRT"), nullptr);
    Step();
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"CameraManager: no lightRT"}));
    // 1920 / 1080 x 5 = 8.889, and the light camera gets one unit more. Both are set before the
    // texture is needed.
    EXPECT_NEAR(vc->lens.orthographicSize, 8.889f, 1e-3f);
    EXPECT_NEAR(lightCam->orthographicSize, 9.889f, 1e-3f);
}

TEST_F(CameraManagerFailureTest, DestroyedLightCameraCountsAsMissing) {
    BuildScene({});
    Step();
    manager->StartWork();
    Ostrel::DestroyImmediate(lightCam->GetSceneObject());
    log->Clear();
    Step(2);
    // One error for each of the two frames: the per-frame work reports the loss every time and
    // keeps running.
    EXPECT_EQ(log->Errors(), (std::vector<std::string>(2, "CameraManager: no lightCam")));
    EXPECT_THROW(manager->StopLightCam(), NullReferenceError);
}

TEST_F(CameraManagerFailureTest, WithoutAMainCameraTheCameraOperationsRaise) {
    BuildScene({.mainCamera = true});
    // ActiveLightCam needs the game camera: the set-up stopped before activating the light.
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"CameraManager: no game camera"}));
    EXPECT_FALSE(lightCam->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(manager->GameCamera());
    EXPECT_THROW(manager->ActiveLightCam(), NullReferenceError);
    EXPECT_THROW(manager->SetScreenBound(), NullReferenceError);
    EXPECT_THROW(manager->DirectSetCamPosY(1), NullReferenceError);
    EXPECT_EQ(vc->GetTransform()->Position().y, 1);  // the virtual camera moved before the raise
}

TEST_F(CameraManagerFailureTest, WithoutFramingEveryFrameRaisesAfterTheLightVector) {
    BuildScene({.framing = true});
    Step();
    manager->StartWork();
    manager->Shake();
    log->Clear();
    // A shake lasts 0.2 s, or 12 frames, so 20 frames would have ended it if the countdown had
    // been reached.
    Step(20);
    EXPECT_EQ(log->Errors(), (std::vector<std::string>(20, "CameraManager: no framing on vc")));
    // A non-zero vector shows that the light step comes before the framing step that raises.
    EXPECT_NE(Shader::GetGlobalVector("_LightCamProperty"), (Vector4{}));
    EXPECT_EQ(Noise()->amplitudeGain, 0.2f);  // the shake is never counted down
}

TEST_F(CameraManagerFailureTest, WithoutNoiseAShakeRaisesAndChangesNothing) {
    BuildScene({.noise = true});
    Step();
    manager->StartWork();
    EXPECT_THROW(manager->Shake(), NullReferenceError);
    // Well past the 12 frames of a shake, so a timer that had started would have run out and
    // needed the missing noise.
    Step(30);
    EXPECT_TRUE(log->Errors().empty());  // no shake timer was started
}

}  // namespace
}  // namespace CameraTests
