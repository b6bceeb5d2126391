/*
 * Runs virtual camera rigs in a real scene: most tests set up a rig and its target, call Step and
 * then read the main camera's transform. Within a frame, component updates and tweens come first;
 * then the driver lets the leading virtual camera pass through Body, Aim, Noise and Finalize and
 * shows the result on the main camera. Framing moves the rig itself, while noise affects just what
 * the main camera shows, so comparing the two positions tells framing from shake. Some tests
 * bypass the frame loop and call ComputeState or a profile's At directly.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/Tweens.h"
#include "ostrel/platform/vcam/CameraNoise.h"
#include "ostrel/platform/vcam/FollowFraming.h"
#include "ostrel/platform/vcam/VirtualCamera.h"
#include "ostrel/platform/vcam/VirtualCameraDriver.h"
#include "ostrel/platform/vcam/VirtualCameraExtension.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

constexpr float frame = 1.0f / 60;

// Writes down every stage it sees and, after the last, pins the raw x.
class StageRecorder : public VirtualCameraExtension {
    OSTREL_OBJECT(StageRecorder, VirtualCameraExtension)

public:
    StageRecorder() = default;
    // Grows by four entries for each frame in which the extension runs and is never cleared, so a
    // size that stays at 4 after another Step proves that it was skipped.
    std::vector<PipelineStage> stages;
    float pinnedX = 1;

    void PostPipelineStage(VirtualCamera&, PipelineStage stage, CameraState& state, float) override {
        stages.push_back(stage);
        // Finalize is the last stage, so this replaces the x that the framing worked out. The raw
        // position also goes back to the rig, which puts both the rig and the main camera at
        // pinnedX.
        if (stage == PipelineStage::Finalize) state.rawPosition.x = pinnedX;
    }
};

// Moves its object up by one unit in each per-frame update.
class Climber : public Component {
    OSTREL_OBJECT(Climber, Component)

public:
    Climber() = default;

protected:
    void OnFrame() override {
        const auto t = GetTransform();
        t->SetPosition(t->Position() + Vector3{0, 1, 0});
    }
};

// A 1080 by 1920 screen (the fixture's), a main camera with a driver, a target and a rig.
class VirtualCameraTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        const auto cameraObject = SceneObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera>();
        camera->isMainCamera = true;
        cameraObject->AddComponent<VirtualCameraDriver>();
        target = SceneObject::Create("Player")->GetTransform();
        rig = SceneObject::Create("Rig");
        vcam = rig->AddComponent<VirtualCamera>();
        framing = rig->AddComponent<FollowFraming>();
    }

    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }

    Ref<Camera> camera;
    Ref<Transform> target;
    Ref<SceneObject> rig;
    Ref<VirtualCamera> vcam;
    Ref<FollowFraming> framing;
};

TEST_F(VirtualCameraTest, FramingHoldsTheTargetAtItsScreenPoint) {
    struct Case {
        float screenX, screenY;
        Vector3 expected;  // target at (2, 3, 0), orthographic size 8, aspect 1080 / 1920
    };
    // The orthographic size is half the view height, so size 8 shows 16 units vertically and 16 *
    // 1080 / 1920 = 9 units horizontally.
    const float width = 16 * 1080.0f / 1920.0f;
    // Screen x counts from the left and screen y from the top, and the camera shifts to the
    // opposite side of the target. With screenY 0.63 it sits 0.13 * 16 = 2.08 above the target, at
    // y 5.08, so the target appears below the centre. With screenX 0.25 it sits 0.25 * 9 = 2.25 to
    // the right, at x 4.25.
    for (const Case c : {Case{0.5f, 0.5f, {2, 3, -10}}, Case{0.5f, 0.63f, {2, 3 + 0.13f * 16, -10}},
                         Case{0.25f, 0.5f, {2 + 0.25f * width, 3, -10}}}) {
        framing->screenX = c.screenX;
        framing->screenY = c.screenY;
        vcam->lens.orthographicSize = 8;
        vcam->follow = target;
        target->SetPosition({2, 3, 0});
        Step();
        const Vector3 p = CameraPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.screenX << " " << c.screenY;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.screenX << " " << c.screenY;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        EXPECT_EQ(camera->orthographicSize, 8);
        // The virtual camera itself sits where it frames from.
        EXPECT_EQ(rig->GetTransform()->Position(), p);
    }
}

// Both ways of moving an object, a component's update and a tween, must be finished before the
// camera reads its target. A camera computed earlier in the frame would lag one unit behind,
// showing y 2 instead of 3 and then 3 instead of 4.
TEST_F(VirtualCameraTest, DriverSeesWhatTheFrameMovedBeforeItsEnd) {
    vcam->follow = target;
    target->GetSceneObject()->AddComponent<Climber>();
    const auto other = SceneObject::Create("Other")->GetTransform();
    vcam->follow = other;
    Tweens::SetDefaultEase(Ease::Linear);
    Tweens::MoveY(other, 6, 6 * frame);
    Step(3);
    // The tween phase of frame 3 put the followed object at y 3; the camera shows it.
    EXPECT_NEAR(CameraPosition().y, 3, 1e-4f);
    vcam->follow = target;
    Step();
    // One unit in each of frames 1 to 4, the last one's included.
    EXPECT_NEAR(CameraPosition().y, 4, 1e-4f);
}

TEST_F(VirtualCameraTest, ADestroyedTargetLeavesTheCameraWhereItWas) {
    vcam->follow = target;
    target->SetPosition({0, 6, 0});
    Step();
    DestroyImmediate(target->GetSceneObject());
    // The follow reference now points to a destroyed object. The framing has to skip its work
    // rather than read it, which leaves the rig at the y of 6 from the previous frame.
    Step();
    EXPECT_NEAR(CameraPosition().y, 6, 1e-4f);
}

TEST_F(VirtualCameraTest, WithoutFollowTheTransformIsTheCamera) {
    rig->GetTransform()->SetPosition({1, 2, -10});
    Step();
    EXPECT_EQ(CameraPosition(), (Vector3{1, 2, -10}));
    Tweens::SetDefaultEase(Ease::Linear);
    Tweens::MoveY(rig->GetTransform(), 5, 0.5f);
    Step(15);
    EXPECT_NEAR(CameraPosition().y, 3.5f, 1e-3f);
    EXPECT_EQ(CameraPosition().x, 1);
}

TEST_F(VirtualCameraTest, DampingSnapsFirstAndStartsFromAForcedPosition) {
    // Damping is given per axis as the seconds after which 1 % of a gap remains; here it applies
    // to y alone.
    framing->damping = {0, 1, 0};
    vcam->follow = target;
    target->SetPosition({0, 10, 0});
    Step();
    EXPECT_NEAR(CameraPosition().y, 10, 1e-4f);  // no previous frame: no smoothing

    // Gives the damping a previous position to start from, so the next frame must close the gap
    // from y 0 gradually instead of snapping to 10.
    vcam->ForcePosition({0, 0, -10}, Quaternion::Identity());
    Step();
    // The factor is ln 100, so the share of the gap left after t seconds is exp(-ln 100 * t /
    // damping), which is 1 % when t equals the damping of 1. One frame closes about 7.4 % of the
    // 10 units, giving a y of about 0.74.
    const float closed = 1 - std::exp(-4.60517019f * frame);
    EXPECT_NEAR(CameraPosition().y, 10 * closed, 1e-4f);
    // The remaining shares of successive frames multiply, so 60 small steps leave the same gap, up
    // to rounding, as a single step of one second.
    Step(59);  // one second in: 1 % of the gap is left
    EXPECT_NEAR(CameraPosition().y, 9.9f, 1e-3f);
}

TEST_F(VirtualCameraTest, NoiseFollowsItsProfileOnTopOfTheCamera) {
    auto profile = NoiseProfile::Create("shake");
    // A wave is its frequency in hertz, its amplitude and its phase in radians; the waves of one
    // channel add up. Roll amplitudes are in degrees.
    profile->SetPositionY({{2, 0.5f, 0}, {5, 0.1f, 1}});
    profile->SetRoll({{1, 10, 0}});
    auto noise = rig->AddComponent<CameraNoise>();
    noise->profile = profile;
    noise->amplitudeGain = 0.2f;
    rig->GetTransform()->SetPosition({0, 4, -10});
    Step(10);  // the first frame has no frame time: nine frames on the noise clock
    // At t = 0.15 the first wave gives about 0.476 and the second about -0.054, so the shake is
    // 0.2 * 0.422, or 0.084 units. The roll is 2 * sin(0.3 pi), about 1.6 degrees.
    const float t = 9 * frame;
    const float pi2 = 2 * std::numbers::pi_v<float>;
    const float y = 0.2f * (0.5f * std::sin(pi2 * 2 * t) + 0.1f * std::sin(pi2 * 5 * t + 1));
    EXPECT_NEAR(noise->NoiseTime(), t, 1e-5f);
    EXPECT_NEAR(CameraPosition().y, 4 + y, 1e-4f);
    EXPECT_NEAR(camera->GetTransform()->EulerAngles().z, 0.2f * 10 * std::sin(pi2 * t), 1e-2f);
    // The shake must stay out of the rig's transform: written back, it would become part of the
    // next frame's starting position and the rig would drift.
    EXPECT_EQ(rig->GetTransform()->Position(), (Vector3{0, 4, -10}));

    // A gain of zero silences the shake without stopping the clock, so raising the gain again
    // picks up the motion at the current time, not where it fell silent.
    noise->amplitudeGain = 0;
    Step();
    EXPECT_EQ(CameraPosition(), (Vector3{0, 4, -10}));
    EXPECT_NEAR(noise->NoiseTime(), 10 * frame, 1e-5f);
}

TEST_F(VirtualCameraTest, AFramedShakingRigGivesTheSameViewWithOrWithoutAnExtension) {
    // Without extensions a framing and a noise run as one step (a root, unturned rig framing a
    // root target rigidly) or stage by stage; with one they stop after each stage. Every way
    // must give the same view.
    struct Case {
        const char* name;
        float turn;
        Vector3 damping;
        bool roll;
        bool parentedRig;
        bool parentedTarget;
        int turnedFrame = -1;  // the rigs turned on that frame only
    };
    const Case cases[] = {
        {"one step", 0, {}, false, false, false},
        {"one step, rolling", 0, {}, true, false, false},
        {"turned, damped, rolling", 30, {0, 0.5f, 0}, true, false, false},
        {"parented rig", 0, {}, false, true, false},
        {"parented target", 0, {}, false, false, true},
        {"turned for a frame, rolling", 0, {}, true, false, false, 2},
    };
    for (const Case& c : cases) {
        const auto holder = SceneObject::Create("Holder")->GetTransform();
        holder->SetPosition({2, -1, 0});
        const auto followed = SceneObject::Create("Followed")->GetTransform();
        if (c.parentedTarget) followed->SetParent(holder);
        // Builds rigs that differ just in name and extension. Each has its own profile with equal
        // waves, and both follow the same object, so a difference between their results comes from
        // the path taken.
        const auto makeRig = [&](const char* name, bool withExtension) {
            const auto object = SceneObject::Create(name);
            if (c.parentedRig) object->GetTransform()->SetParent(holder);
            object->GetTransform()->SetRotation(Quaternion::Euler(0, 0, c.turn));
            auto rigCam = object->AddComponent<VirtualCamera>();
            rigCam->follow = followed;
            auto rigFraming = object->AddComponent<FollowFraming>();
            rigFraming->screenY = 0.63f;
            rigFraming->damping = c.damping;
            auto noise = object->AddComponent<CameraNoise>();
            noise->profile = NoiseProfile::Create("shake");
            noise->profile->SetPositionY({{7, 0.5f, 0}});
            if (c.roll) noise->profile->SetRoll({{1, 10, 0}});
            noise->amplitudeGain = 0.2f;
            if (withExtension) object->AddComponent<VirtualCameraExtension>();
            return rigCam;
        };
        const auto plain = makeRig("Plain", false);
        const auto extended = makeRig("Extended", true);
        for (int i = 0; i < 5; ++i) {
            followed->SetPosition({0.5f * i, 1.0f * i, 0});
            for (const auto& rigCam : {plain, extended}) {
                // Set on every frame, so in the last case both rigs are turned on frame 2 and
                // straight again on frame 3. A path picked once and kept would go wrong on one of
                // these changes.
                rigCam->GetTransform()->SetRotation(Quaternion::Euler(0, 0, i == c.turnedFrame ? 30 : c.turn));
            }
            const CameraState a = plain->ComputeState(frame, 0.5f);
            const CameraState b = extended->ComputeState(frame, 0.5f);
            for (const auto& [x, y] : {std::pair{a.rawPosition, b.rawPosition},
                                       {a.positionCorrection, b.positionCorrection},
                                       {plain->GetTransform()->Position(), extended->GetTransform()->Position()}}) {
                EXPECT_NEAR(x.x, y.x, 1e-5f) << c.name << " " << i;
                EXPECT_NEAR(x.y, y.y, 1e-5f) << c.name << " " << i;
                EXPECT_NEAR(x.z, y.z, 1e-5f) << c.name << " " << i;
            }
            EXPECT_EQ(a.lens.aspect, 0.5f) << c.name;
            EXPECT_NEAR(a.rawOrientation.z, b.rawOrientation.z, 1e-6f) << c.name << " " << i;
            EXPECT_NEAR(a.orientationCorrection.z, b.orientationCorrection.z, 1e-6f) << c.name << " " << i;
            EXPECT_NEAR(a.orientationCorrection.w, b.orientationCorrection.w, 1e-6f) << c.name << " " << i;
        }
        // Two rigs that both failed to shake would also agree, so the shake itself is checked, and
        // a roll exactly in those cases that ask for one.
        EXPECT_NE(plain->State().positionCorrection.y, 0) << c.name;
        EXPECT_EQ(plain->State().orientationCorrection.z != 0, c.roll) << c.name;
        for (const auto& t : {plain->GetTransform(), extended->GetTransform(), followed, holder}) {
            DestroyImmediate(t->GetSceneObject());
        }
    }
}

TEST_F(VirtualCameraTest, AChangeOfTheUsualRigTakesEffectOnTheNextFrame) {
    // The usual rig, a framing and then a noise, runs as one step chosen when parts join or
    // leave; each change below must show on the very next frame.
    vcam->follow = target;
    target->SetPosition({0, 3, 0});
    auto noise = rig->AddComponent<CameraNoise>();
    noise->profile = NoiseProfile::Create("shake");
    noise->profile->SetPositionY({{7, 0.5f, 0}});
    // Two frames are needed: the noise clock stands at 0 on the first, where a sine without phase
    // gives no shake. On the second the wave has gone 7/60 of a turn, which moves the camera
    // visibly.
    Step(2);
    const float framedY = rig->GetTransform()->Position().y;
    EXPECT_NE(CameraPosition().y, framedY);  // shaken

    auto recorder = rig->AddComponent<StageRecorder>();
    recorder->pinnedX = 4;
    Step();
    EXPECT_EQ(recorder->stages.size(), 4u);
    EXPECT_EQ(CameraPosition().x, 4);
    recorder->SetEnabled(false);
    Step();
    EXPECT_EQ(recorder->stages.size(), 4u);
    EXPECT_NE(CameraPosition().x, 4);

    noise->SetEnabled(false);
    Step();
    EXPECT_EQ(CameraPosition().y, framedY);
    noise->SetEnabled(true);
    Step();
    EXPECT_NE(CameraPosition().y, framedY);
    DestroyImmediate(noise);
    Step();
    EXPECT_EQ(CameraPosition().y, framedY);

    // Framing destroyed, the noise back: the camera stays where the framing left it and shakes.
    rig->AddComponent<CameraNoise>()->profile = NoiseProfile::Create("shake");
    rig->GetComponent<CameraNoise>()->profile->SetPositionY({{7, 0.5f, 0}});
    // The new noise spends its first frame at time 0, so the next Step is the earliest that can
    // show its shake.
    Step();
    DestroyImmediate(framing);
    target->SetPosition({0, 9, 0});
    Step();
    EXPECT_EQ(rig->GetTransform()->Position().y, framedY);
    EXPECT_NE(CameraPosition().y, framedY);
    EXPECT_NEAR(CameraPosition().y, framedY, 0.5f);
}

// Writes one wave into a profile's channel the way templates and copies do: in place,
// through the profile's field list.
class WaveWriter final : public FieldVisitor {
public:
    WaveWriter(const char* channel, Vector3 wave) : channel_(channel), wave_(wave) {}
    // Writes only while VisitList is inside the chosen channel, which leaves the profile's other
    // fields alone. std::get throws if the element is not held as a Vector3 pointer.
    void VisitValue(const char*, ValueField field) override {
        if (inChannel_) *std::get<Vector3*>(field) = wave_;
    }
    void VisitReference(const char*, ReferenceField) override {}
    void VisitList(const char* name, ListField field) override {
        if (std::string_view(name) != channel_) return;
        // Brings the list to exactly one element before visiting it, so element 0 exists even if
        // the channel was empty, as it is when the test gets here.
        field.resize(field.target, 1);
        inChannel_ = true;
        field.visitElement(field.target, 0, *this);
        inChannel_ = false;
    }

private:
    std::string_view channel_;
    Vector3 wave_;
    bool inChannel_ = false;
};

TEST_F(VirtualCameraTest, AProfileShakesByItsNewWavesOnTheNextFrame) {
    vcam->follow = target;
    auto noise = rig->AddComponent<CameraNoise>();
    const auto profile = NoiseProfile::Create("shake");
    noise->profile = profile;
    profile->SetPositionY({{7, 0.5f, 0}});
    Step(2);
    const Vector3 framed = rig->GetTransform()->Position();
    EXPECT_NE(CameraPosition().y, framed.y);

    profile->SetPositionY({});
    Step();
    EXPECT_EQ(CameraPosition(), framed);
    profile->SetPositionX({{7, 0.5f, 0}});
    Step();
    EXPECT_NE(CameraPosition().x, framed.x);
    EXPECT_EQ(CameraPosition().y, framed.y);

    WaveWriter writer("positionY", {3, 0.25f, 0});
    profile->Reflect(writer);
    ASSERT_EQ(profile->PositionY().size(), 1u);
    Step();
    const float pi2 = 2 * std::numbers::pi_v<float>;
    // Five frames have run, so the clock is at 4/60 s and 3 * t is 0.2 of a turn, a shake of about
    // 0.238. Whole turns are taken off in double before the cast to float, which keeps the phase
    // precise as time grows.
    const double t = noise->NoiseTime();
    EXPECT_NEAR(CameraPosition().y, framed.y + 0.25f * std::sin(pi2 * static_cast<float>(3 * t - std::floor(3 * t))),
                1e-5f);
}

TEST_F(VirtualCameraTest, ALoneWaveShakesItsOwnChannelAsInASum) {
    // A profile of one wave is sampled on a shorter path than a sum of several; a silent
    // second wave on the same channel must change no bit, on any channel, -0 included.
    using Setter = void (NoiseProfile::*)(std::vector<Vector3>);
    // Listed in the order of the lanes compared below, so one index names both the setter and the
    // lane it must affect.
    const Setter setters[] = {&NoiseProfile::SetPositionX, &NoiseProfile::SetPositionY, &NoiseProfile::SetPositionZ,
                              &NoiseProfile::SetRoll};
    // The second wave has a negative amplitude and no phase. At time 0 it gives -0.5 * sin(0) =
    // -0, and adding a silent wave's +0 to that would turn it into +0.
    for (const Vector3 wave : {Vector3{7, 0.5f, 0.3f}, Vector3{7, -0.5f, 0}}) {
        for (int channel = 0; channel < 4; ++channel) {
            const auto lone = NoiseProfile::Create("lone");
            const auto summed = NoiseProfile::Create("summed");
            (lone.Raw()->*setters[channel])({wave});
            (summed.Raw()->*setters[channel])({wave, {3, 0, 0}});
            for (const double time : {0.0, 0.01, 0.37, 12.5}) {
                const auto a = lone->At(time);
                const auto b = summed->At(time);
                const float lanes[][4] = {{a.position.x, a.position.y, a.position.z, a.roll},
                                          {b.position.x, b.position.y, b.position.z, b.roll}};
                for (int lane = 0; lane < 4; ++lane) {
                    // Compares bit patterns because == takes 0 and -0 for equal.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(lanes[0][lane]),
                              std::bit_cast<std::uint32_t>(lanes[1][lane]))
                        << channel << " " << lane << " " << time;
                    if (lane != channel) {
                        EXPECT_EQ(lanes[0][lane], 0) << channel << " " << lane;
                    }
                }
                if (time > 0) {
                    EXPECT_NE(lanes[0][channel], 0) << channel;
                }
            }
        }
    }
}

TEST_F(VirtualCameraTest, ExtensionRunsAfterEveryStageAndFinalizeIsLast) {
    auto recorder = rig->AddComponent<StageRecorder>();
    recorder->pinnedX = 3;
    vcam->follow = target;
    Step();
    EXPECT_EQ(recorder->stages, (std::vector<PipelineStage>{PipelineStage::Body, PipelineStage::Aim,
                                                            PipelineStage::Noise, PipelineStage::Finalize}));
    EXPECT_EQ(CameraPosition().x, 3);
    EXPECT_EQ(rig->GetTransform()->Position().x, 3);

    recorder->SetEnabled(false);
    Step();
    EXPECT_EQ(recorder->stages.size(), 4u);
    // The framing works out x from the target again, so the 3 written to the rig on the previous
    // frame does not stick.
    EXPECT_EQ(CameraPosition().x, 0);
}

TEST_F(VirtualCameraTest, PartsJoinInAnyOrderAndOnlyLiveOnesRun) {
    // Pipeline parts added before the camera, on an object activated later.
    const auto second = SceneObject::Create("Second");
    // Kept inactive while its parts are added, so the camera must find the extension and the
    // framing that joined before it once the object is switched on.
    second->SetActive(false);
    auto recorder = second->AddComponent<StageRecorder>();
    auto secondFraming = second->AddComponent<FollowFraming>();
    auto secondCam = second->AddComponent<VirtualCamera>();
    secondCam->SetPriority(20);
    secondCam->follow = target;
    target->SetPosition({0, 7, 0});
    second->SetActive(true);
    Step();
    EXPECT_EQ(VirtualCameraDriver::ActiveVirtualCamera(), secondCam);
    EXPECT_NEAR(CameraPosition().y, 7, 1e-4f);
    EXPECT_EQ(recorder->stages.size(), 4u);

    secondFraming->SetEnabled(false);
    Step();
    EXPECT_NEAR(CameraPosition().y, 7, 1e-4f);  // stays where the framing left it
    target->SetPosition({0, 9, 0});
    Step();
    EXPECT_NEAR(CameraPosition().y, 7, 1e-4f);
}

TEST_F(VirtualCameraTest, ACopiedRigKeepsItsSettings) {
    vcam->follow = target;
    vcam->lens.orthographicSize = 7;
    vcam->SetPriority(30);
    framing->screenY = 0.7f;
    framing->damping = {0, 2, 0};
    auto noise = rig->AddComponent<CameraNoise>();
    noise->profile = NoiseProfile::Create("shake");
    noise->amplitudeGain = 0.3f;
    noise->frequencyGain = 2;
    rig->SetActive(false);
    const auto copy = Instantiate(rig);
    const auto copied = copy->GetComponent<VirtualCamera>();
    // The target and the noise profile lie outside the rig, so the copy refers to the same ones as
    // the original.
    EXPECT_EQ(copied->follow, target);
    EXPECT_EQ(copied->lens.orthographicSize, 7);
    EXPECT_EQ(copied->Priority(), 30);
    const auto copiedFraming = copied->GetPipelineComponent<FollowFraming>();
    EXPECT_EQ(copiedFraming->screenY, 0.7f);
    EXPECT_EQ(copiedFraming->damping, (Vector3{0, 2, 0}));
    const auto copiedNoise = copied->GetPipelineComponent<CameraNoise>();
    EXPECT_EQ(copiedNoise->profile, noise->profile);
    EXPECT_EQ(copiedNoise->amplitudeGain, 0.3f);
    EXPECT_EQ(copiedNoise->frequencyGain, 2);
}

TEST_F(VirtualCameraTest, HighestPriorityDrivesAndTheLastEnabledWinsATie) {
    rig->GetTransform()->SetPosition({0, 1, -10});
    const auto other = SceneObject::Create("Other");
    other->GetTransform()->SetPosition({0, 2, -10});
    auto otherCam = other->AddComponent<VirtualCamera>();
    Step();
    EXPECT_EQ(CameraPosition().y, 2);  // same priority, enabled last
    // Lowering the driving camera hands over to the rig, whose untouched priority must therefore
    // lie above 5 and, as the next change shows, not above 11.
    otherCam->SetPriority(5);
    Step();
    EXPECT_EQ(CameraPosition().y, 1);
    otherCam->SetPriority(11);  // a waiting camera raised above the driving one
    Step();
    EXPECT_EQ(CameraPosition().y, 2);
    vcam->SetPriority(12);
    Step();
    EXPECT_EQ(CameraPosition().y, 1);
    vcam->SetEnabled(false);
    otherCam->SetPriority(3);  // alone, it drives whatever its priority
    Step();
    EXPECT_EQ(CameraPosition().y, 2);
    vcam->SetEnabled(true);
    Step();
    EXPECT_EQ(CameraPosition().y, 1);
    DestroyImmediate(rig);
    EXPECT_EQ(VirtualCameraDriver::ActiveVirtualCamera(), otherCam);
    Step();
    EXPECT_EQ(CameraPosition().y, 2);
    DestroyImmediate(other);
    EXPECT_FALSE(VirtualCameraDriver::ActiveVirtualCamera());
    Step();
    EXPECT_EQ(CameraPosition().y, 2);  // nothing drives: the camera stays
}

}  // namespace
}  // namespace Ostrel

OSTREL_REGISTER_TYPE(Ostrel::StageRecorder);
OSTREL_REGISTER_TYPE(Ostrel::Climber);
