#include <gtest/gtest.h>

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/RectTransformUtility.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraProjectionTest : public Testing::PlayerFixture {
protected:
    // A perspective camera 90 degrees high on the 1080 x 1920 screen: at distance d it sees
    // d units above and below its axis and 0.5625 d to either side.
    Ref<Camera> Perspective(Vector3 position, Vector3 euler = {}) {
        auto object = SceneObject::Create("camera");
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetEulerAngles(euler);
        auto camera = object->AddComponent<Camera>();
        camera->orthographic = false;
        camera->fieldOfView = 90;
        return camera;
    }
};

TEST_F(CameraProjectionTest, PerspectiveViewWidensWithTheDistanceAlongTheAxis) {
    const auto camera = Perspective({0, 0, -10});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {540, 960, 10});
    ExpectNear(camera->WorldToScreenPoint({0, 10, 0}), {540, 1920, 10});
    ExpectNear(camera->WorldToScreenPoint({5.625f, -10, 0}), {1080, 0, 10});
    // Twice as far, the same offset reaches half as far out.
    ExpectNear(camera->WorldToScreenPoint({0, 10, 10}), {540, 1440, 20});
    ExpectNear(camera->ScreenToWorldPoint({1080, 1440, 20}), {11.25f, 10, 10});
    for (const Vector3 screen : {Vector3{0, 0, 1}, Vector3{300, 1700, 7.5f}, Vector3{1080, 960, 100}}) {
        ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 2e-2f);
    }
    // A point in the camera's own plane has no projection; it answers the centre.
    ExpectNear(camera->WorldToScreenPoint({3, 4, -10}), {540, 960, 0});
}

TEST_F(CameraProjectionTest, DepthIsMeasuredAlongTheViewingAxisNotAsADistance) {
    // Turned to look along +x.
    const auto camera = Perspective({0, 0, 0}, {0, 90, 0});
    const Vector3 screen = camera->WorldToScreenPoint({10, 5, 0});
    EXPECT_NEAR(screen.z, 10, 1e-3f);
    EXPECT_NEAR(screen.y, 960 + 960 * 0.5f, 1e-2f);
    ExpectNear(camera->ScreenToWorldPoint(screen), {10, 5, 0});
}

TEST_F(CameraProjectionTest, OverlayScreenPointsReadInTheRectanglesLocalSpace) {
    auto rect = SceneObject::CreateUI("root")->GetComponent<RectTransform>();
    rect->SetPosition({100, 200, 0});
    Vector2 local{-1, -1};
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {150, 260}, {}, local));
    EXPECT_EQ(local, (Vector2{50, 60}));

    rect->SetLocalScale({2, 2, 1});
    rect->SetPosition({100, 200, 30});  // the plane's depth does not matter without a camera
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {150, 260}, {}, local));
    EXPECT_NEAR(local.x, 25, 1e-4f);
    EXPECT_NEAR(local.y, 30, 1e-4f);

    // Turned edge-on, the plane holds the ray or misses it.
    rect->SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {150, 260}, {}, local));
    EXPECT_EQ(local, (Vector2{}));
}

TEST_F(CameraProjectionTest, ACameraCastsItsRayThroughTheScreenPoint) {
    const auto camera = Perspective({0, 0, -10});
    auto rect = SceneObject::CreateUI("plane")->GetComponent<RectTransform>();
    rect->SetPosition({0, 0, 10});
    Vector2 local;
    // A quarter of the height above the centre, 20 units along the axis: 10 units up.
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {540, 1440}, camera, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
    // A plane behind the camera is not hit.
    rect->SetPosition({0, 0, -20});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {540, 1440}, camera, local));
}

}  // namespace
