/*
 * Checks two groups of the game manager's conversions: dates to and from whole seconds counted
 * from 2023-07-20, and points carried between screen, UI and game space. The date tests use the
 * manager that SetUp adds to a scene object, on a device clock set by MakeOptions. The point tests
 * call static methods, which take no manager and look up the scene's main camera themselves, so a
 * test that wants an answer must first create one through MainCamera.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ostrel/game/GameMgr1.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;
using ForAOT::GameMgr1;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A device at universal time plus 8 hours whose clock reads 2024-02-29 00:00:00 local.
class ConversionsTest : public Testing::PlayerFixture {
protected:
    PlayerOptions MakeOptions() override {
        PlayerOptions options = PlayerFixture::MakeOptions();
        options.utcOffsetMinutes = 8 * 60;
        options.clockStart = DateTime(2024, 2, 28, 16, 0, 0, 0, DateTimeKind::Utc);
        return options;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        manager = SceneObject::Create("game")->AddComponent<GameMgr1>();
    }
    Ref<Camera> MainCamera(bool orthographic, Vector3 position = {0, 0, -10}) {
        auto object = SceneObject::Create("main camera");
        object->GetTransform()->SetPosition(position);
        auto camera = object->AddComponent<Camera>();
        camera->isMainCamera = true;
        camera->orthographic = orthographic;
        // At 90 degrees the visible half-height equals the depth, which keeps the perspective
        // results easy to work out by hand. The orthographic tests do not depend on it.
        camera->fieldOfView = 90;
        return camera;
    }
    Ref<GameMgr1> manager;
};

TEST_F(ConversionsTest, SecondsSinceTheEpochCutTowardZeroAndStopAtTheLimits) {
    struct Case {
        DateTime dt;
        int seconds;
    };
    // Half a second before the epoch is -0.5 and gives 0, and -1.5 gives -1, where rounding down
    // would give -1 and -2. The last three rows sit at the edges of int: 2091-08-07 03:14:07 is
    // exactly the maximum, one second later still answers it, and 1955-07-01 20:45:51 is one
    // second below the minimum.
    const Case cases[] = {
        {DateTime(2023, 7, 20), 0},
        {DateTime(2023, 7, 21), 86400},
        {DateTime(2023, 7, 19, 23, 59, 59, 500), 0},
        {DateTime(2023, 7, 19, 23, 59, 58, 500), -1},
        {DateTime(2024, 2, 29), 19353600},
        {DateTime(2024, 3, 1, 7, 59, 59, 0, DateTimeKind::Utc), 19468799},  // the mark is not read
        {DateTime::MinValue(), std::numeric_limits<int>::min()},
        {DateTime::MaxValue(), std::numeric_limits<int>::max()},
        {DateTime(2091, 8, 7, 3, 14, 7), std::numeric_limits<int>::max()},
        {DateTime(2091, 8, 7, 3, 14, 8), std::numeric_limits<int>::max()},
        {DateTime(1955, 7, 1, 20, 45, 51), std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(manager->GetTo20230720TimeSecond(c.dt), c.seconds) << c.dt.ToString();
}

TEST_F(ConversionsTest, TheEpochPlusSecondsIsUnspecified) {
    EXPECT_EQ(manager->GetTimeFrom20230720(86400), DateTime(2023, 7, 21));
    EXPECT_EQ(manager->GetTimeFrom20230720(-1), DateTime(2023, 7, 19, 23, 59, 59));
    EXPECT_EQ(manager->GetTimeFrom20230720(19353600), DateTime(2024, 2, 29));
    EXPECT_EQ(manager->GetTimeFrom20230720(86400).Kind(), DateTimeKind::Unspecified);
    // Both ends of int are valid input and give a date without overflow; the minimum lands one
    // second after the 1955 date that the test above expects to be clamped.
    EXPECT_EQ(manager->GetTimeFrom20230720(std::numeric_limits<int>::min()), DateTime(1955, 7, 1, 20, 45, 52));
    EXPECT_EQ(manager->GetTimeFrom20230720(std::numeric_limits<int>::max()), DateTime(2091, 8, 7, 3, 14, 7));
}

TEST_F(ConversionsTest, DeviceNowCountsFromTheLocalMidnightOfTheEpoch) {
    EXPECT_EQ(manager->GetDateTime(), DateTime(2024, 2, 29));
    EXPECT_EQ(manager->GetDateTime().Kind(), DateTimeKind::Local);
    // 224 days of 86400 seconds, counted in local time. Counting from the universal clock, which
    // reads 16:00 of the day before, would give 28800 less.
    EXPECT_EQ(manager->GetTo20230720TimeSecond(), 19353600);
    player->SetFixedDeltaTime(0.5);
    // Three frames of 0.5 seconds move the clock by 1.5 seconds, of which the count keeps 1. The
    // way back therefore gives 00:00:01 without the half second.
    Step(3);
    EXPECT_EQ(manager->GetTo20230720TimeSecond(), 19353601);
    EXPECT_EQ(manager->GetTimeFrom20230720(manager->GetTo20230720TimeSecond()), DateTime(2024, 2, 29, 0, 0, 1));
}

TEST_F(ConversionsTest, AnOrthographicMainCameraKeepsTheGivenDepth) {
    const auto camera = MainCamera(true, {1, 2, -10});
    const Vector3 p{3, -1, 7};
    ExpectNear(GameMgr1::UI2GamePoint(p, 42), {3, -1, 42});
    const Vector2 screen = GameMgr1::UI2ScreenPoint(p);
    const Vector3 viaCamera = camera->WorldToScreenPoint(p);
    EXPECT_NEAR(screen.x, viaCamera.x, 1e-3f);
    EXPECT_NEAR(screen.y, viaCamera.y, 1e-3f);
    // Under an orthographic camera the depth of the screen point has no influence: zero, positive
    // and negative z all give the same x and y, and the result's z is the second argument.
    for (const float z : {0.0f, 5.0f, -300.0f}) {
        ExpectNear(GameMgr1::Screen2UIPoint({screen.x, screen.y, z}, 12), {3, -1, 12});
        ExpectNear(GameMgr1::Screen2GamePoint({screen.x, screen.y, z}, -4), {3, -1, -4});
    }
    ExpectNear(GameMgr1::Game2UIPoint(p, 9), {3, -1, 9});
}

TEST_F(ConversionsTest, APerspectiveMainCameraAnswersPointsOnTheLineOfSight) {
    // The camera stands at z -10 and looks along +z, so a point's depth is its z plus 10.
    MainCamera(false);
    // The game point (4, 6, 30) lies 40 units along the axis; 10 units along, the line of
    // sight through it is at a quarter of its offset.
    ExpectNear(GameMgr1::Game2UIPoint({4, 6, 30}, 99), {1, 1.5f, 0});
    ExpectNear(GameMgr1::UI2GamePoint({4, 6, 30}, 99), {4, 6, 30}, 1e-2f);
    // The screen point's own depth places the game point; the UI point takes uiZ as depth.
    ExpectNear(GameMgr1::Screen2GamePoint({540, 1440, 20}, 99), {0, 10, 10});
    // The point is 480 pixels above the centre of a half-height of 960, so it lies at half the
    // depth: 20 up at depth 40, and z is -10 + 40 = 30. With its own depth of 20 the same point
    // gave 10 and 10.
    ExpectNear(GameMgr1::Screen2UIPoint({540, 1440, 20}, 40), {0, 20, 30});
}

TEST_F(ConversionsTest, TheMainCameraIsLookedUpOnEveryCall) {
    EXPECT_THROW(GameMgr1::UI2ScreenPoint({}), NullReferenceError);
    EXPECT_THROW(GameMgr1::UI2GamePoint({}, 0), NullReferenceError);
    EXPECT_THROW(GameMgr1::Game2UIPoint({}, 0), NullReferenceError);
    EXPECT_THROW(GameMgr1::Screen2GamePoint({}, 0), NullReferenceError);
    EXPECT_THROW(GameMgr1::Screen2UIPoint({}, 0), NullReferenceError);
    const auto camera = MainCamera(true);
    EXPECT_NO_THROW(GameMgr1::UI2ScreenPoint({}));
    // Clearing the flag is enough to make the next call throw again, so a camera found by an
    // earlier call must not be kept.
    camera->isMainCamera = false;
    EXPECT_THROW(GameMgr1::UI2ScreenPoint({}), NullReferenceError);
}

TEST_F(ConversionsTest, TargetRectIsItsCentreInTheRootsSpaceAndItsGrownHalfExtents) {
    // An orthographic camera that maps world units to pixels one to one, as an overlay does.
    const auto camera = MainCamera(true, {540, 960, -10});
    // The size is half the visible height, so 1920 world units cover 1920 pixels, and the camera's
    // position puts the world origin in the screen's corner.
    camera->orthographicSize = 960;
    auto root = SceneObject::CreateUI("root")->GetComponent<RectTransform>();
    root->SetPosition({100, 200, 0});
    auto tar = SceneObject::CreateUI("tar")->GetComponent<RectTransform>();
    tar->SetSizeDelta({200, 100});
    tar->SetPosition({400, 900, 0});
    const Vector4 rect = GameMgr1::GetTarRect(root, tar);
    EXPECT_NEAR(rect.x, 300, 1e-2f);
    EXPECT_NEAR(rect.y, 700, 1e-2f);
    // Half of the width 200 plus a margin of 10, and below it half of the height 100 plus the same
    // 10. The centre above is (400, 900) less the root's (100, 200).
    EXPECT_EQ(rect.z, 110);
    EXPECT_EQ(rect.w, 60);
    tar->SetPosition({-5000, 3, 0});
    EXPECT_EQ(GameMgr1::GetTarRect(root, tar).z, 110);
    EXPECT_THROW(GameMgr1::GetTarRect(root, {}), NullReferenceError);
}

}  // namespace
