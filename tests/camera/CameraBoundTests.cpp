/*
 * Checks how CameraBound limits a camera position, first through a VirtualCamera's update and then
 * by calling its pipeline stage directly. The bound's x replaces the position's x, its z is the
 * upper y limit and its w the lower one.
 */
#include <gtest/gtest.h>

#include "ostrel/camera/CameraBound.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/vcam/VirtualCamera.h"
#include "tests/support/PlayerFixture.h"

namespace CameraTests {
namespace {

using Ostrel::CameraState;
using Ostrel::PipelineStage;
using Ostrel::Vector3;
using Ostrel::Vector4;

class CameraBoundTest : public Ostrel::Testing::PlayerFixture {};

TEST_F(CameraBoundTest, FinalizePinsXAndClampsYUpperLimitFirst) {
    const auto rig = Ostrel::SceneObject::Create("CM vcam");
    const auto vcam = rig->AddComponent<Ostrel::VirtualCamera>();
    const auto bound = rig->AddComponent<CameraBound>();
    struct Case {
        Vector4 bound;
        Vector3 raw, expected;
    };
    // With {0, 99, 20, -1}, a y of 25 drops to 20 and -5 rises to -1, while x becomes 0. With z 1
    // and w 5, a y of 3 is above z and ends at 1; 0 is not, so it is raised to 5.
    for (const Case c :
         {Case{{0, 99, 20, -1}, {3, 25, -10}, {0, 20, -10}}, Case{{0, 99, 20, -1}, {-2, -5, -10}, {0, -1, -10}},
          Case{{0, 99, 20, -1}, {1, 7, -10}, {0, 7, -10}},
          // w above z: above z lands on z, everything else on w.
          Case{{2, 0, 1, 5}, {0, 3, -10}, {2, 1, -10}}, Case{{2, 0, 1, 5}, {0, 0, -10}, {2, 5, -10}}}) {
        bound->bound = c.bound;
        // The previous case's result was written to this transform, so each case sets its raw
        // position again.
        rig->GetTransform()->SetPosition(c.raw);
        Step();  // the pipeline runs once per frame
        vcam->UpdateState(1.0f / 60, 1);
        EXPECT_EQ(rig->GetTransform()->Position(), c.expected) << c.raw.x << " " << c.raw.y;
    }
}

TEST_F(CameraBoundTest, StagesBeforeFinalizeAreLeftAlone) {
    CameraBound bound;
    bound.bound = {0, 0, 1, -1};
    const auto rig = Ostrel::SceneObject::Create("CM vcam");
    const auto vcam = rig->AddComponent<Ostrel::VirtualCamera>();
    for (const PipelineStage stage : {PipelineStage::Body, PipelineStage::Aim, PipelineStage::Noise}) {
        CameraState state;
        // Outside the bound on both axes, so a clamp at the wrong stage would change it.
        state.rawPosition = {5, 9, 0};
        bound.PostPipelineStage(*vcam, stage, state, 0);
        EXPECT_EQ(state.rawPosition, (Vector3{5, 9, 0}));
    }
}

}  // namespace
}  // namespace CameraTests
