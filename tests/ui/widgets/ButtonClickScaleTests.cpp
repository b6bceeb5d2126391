#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/EventSystem.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/ParticleSystem.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/tween/Tweens.h"
#include "tests/support/PlayerFixture.h"
#include "ostrel/ui/widgets/ButtonClickScale.h"

using namespace Ostrel;

namespace {

// A 200 x 200 button in the middle of a screen-sized canvas, with a click-scale effect and a
// particle effect below it.
class ButtonClickScaleTest : public Testing::PlayerFixture {
protected:
    // The event system, canvas and raycaster must exist before a test injects the mouse, or the
    // press never reaches the button. The closing Step lets the start callback run, so each test
    // begins with the effect's defaults filled in.
    void SetUp() override {
        PlayerFixture::SetUp();
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto root = SceneObject::CreateUI("canvas");
        RefCast<RectTransform>(root->GetTransform())->SetSizeDelta({1080, 1920});
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();

        object = SceneObject::CreateUI("button");
        object->GetTransform()->SetParent(root->GetTransform());
        RefCast<RectTransform>(object->GetTransform())->SetSizeDelta({200, 200});
        object->AddComponent<Image>();
        button = object->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        effect = object->AddComponent<ButtonClickScale>();

        auto sparkle = SceneObject::CreateUI("sparkle");
        sparkle->GetTransform()->SetParent(object->GetTransform());
        particle = sparkle->AddComponent<ParticleSystem>();
        // Ten seconds outlast the frames that the tests step through, so a particle that was
        // started still reports playing when it is checked.
        particle->duration = 10;
        effect->clickParticle = particle;
        Step();
    }

    float Scale() const { return object->GetTransform()->LocalScale().x; }
    // The point is the centre of the 1080 x 1920 canvas, where the button lies.
    static void Down() { Input::InjectMouseDown({540, 960}); }
    static void Up() { Input::InjectMouseUp({540, 960}); }
    // Frames for seconds of real time at 60 frames per second.
    static int Frames(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

    Ref<SceneObject> object;
    Ref<Button> button;
    Ref<ButtonClickScale> effect;
    Ref<ParticleSystem> particle;
    // Counts what the button itself reports through onClick, which tells real clicks from
    // simulated ones.
    int clicks = 0;
};

TEST_F(ButtonClickScaleTest, StartFillsTheTargetAndTheButton) {
    EXPECT_EQ(effect->scaleTar, object->GetTransform());
    EXPECT_EQ(effect->btn, button);
}

TEST_F(ButtonClickScaleTest, PressAndHoldRunsOnRealTimeAlsoAtTimeScaleZero) {
    Time::SetTimeScale(0);
    Down();
    Step(Frames(0.1f));
    EXPECT_LT(Scale(), 1);
    EXPECT_GT(Scale(), 0.9f);
    // The press begins the tween at its frame's time, as a wait begun there would: its 0.2 s
    // end 12 frames after that frame.
    Step(Frames(0.1f));
    EXPECT_GT(Scale(), 0.9f);
    Step();
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    Step(30);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_FALSE(particle->IsPlaying());
}

TEST_F(ButtonClickScaleTest, AnEarlyReleaseGrowsBackFromMidwayAndPlaysTheParticle) {
    Down();
    Step(6);
    const float midway = Scale();
    ASSERT_LT(midway, 1);
    ASSERT_GT(midway, 0.9f);
    Up();
    Step();
    EXPECT_TRUE(particle->IsPlaying());
    EXPECT_GE(Scale(), midway);
    EXPECT_LT(Scale(), 1);
    // The release takes the full tween time even over the shorter distance.
    Step(Frames(0.2f) - 1);
    EXPECT_LT(Scale(), 1);
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(clicks, 1);  // the button's own click; the effect adds none
}

TEST_F(ButtonClickScaleTest, EachHandlerStopsTheOtherOnesTween) {
    Down();
    Step(3);
    ASSERT_EQ(Tweens::ActiveCount(), 1);
    Up();  // mid-press
    Step(2);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Down();  // mid-release
    Step(2);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Up();
    Step(Frames(0.3f));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(ButtonClickScaleTest, AButtonThatIsNotInteractableGetsNoEffect) {
    button->interactable = false;
    Down();
    Step(5);
    Up();
    Step(20);
    // The simulated click obeys the same interactable check as the pointer; 40 frames would cover
    // its whole press and release.
    effect->SimulateClick();
    Step(40);
    EXPECT_EQ(Scale(), 1);
    EXPECT_FALSE(particle->IsPlaying());
}

TEST_F(ButtonClickScaleTest, WithoutAButtonTheEffectAlwaysPlays) {
    auto plain = SceneObject::CreateUI("plain");
    auto bare = plain->AddComponent<ButtonClickScale>();
    // The start callback runs here, finds no Button on the object and leaves btn empty, which must
    // not block the effect.
    Step();
    EXPECT_FALSE(bare->btn);
    bare->SimulateClick();
    Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(plain->GetTransform()->LocalScale().x, 0.9f);
}

TEST_F(ButtonClickScaleTest, AClickSimulatedBeforeTheStartCallbackUsesTheSameDefaults) {
    auto fresh = SceneObject::CreateUI("fresh");
    auto freshButton = fresh->AddComponent<Button>();
    freshButton->interactable = false;
    auto early = fresh->AddComponent<ButtonClickScale>();
    // No frame has passed since the component was added, so the call itself has to look up the
    // button. It finds one that is not interactable and does nothing more.
    early->SimulateClick();
    EXPECT_EQ(early->btn, freshButton);
    freshButton->interactable = true;
    early->SimulateClick();
    EXPECT_EQ(early->scaleTar, fresh->GetTransform());
    // The start callback runs within these frames and must not disturb the press already under
    // way.
    Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(fresh->GetTransform()->LocalScale().x, 0.9f);
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(ButtonClickScaleTest, SimulateClickPressesThenReleasesWithoutAClick) {
    effect->SimulateClick();
    Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_TRUE(particle->IsPlaying());  // the release began when the press completed
    // Twelve frames of press and twelve of release bring the scale back to 1 after 24 in all.
    Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClickScaleTest, AReleaseWithoutAPressGrowsFromTheCurrentScale) {
    object->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    PointerEventData record;
    // Calling the handler directly bypasses the event system, so a release can come with no press
    // before it.
    effect->OnPointerUp(record);
    EXPECT_TRUE(particle->IsPlaying());
    Step(Frames(0.1f));
    EXPECT_GT(Scale(), 0.5f);
    EXPECT_LT(Scale(), 1);
    Step(Frames(0.1f));
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(ButtonClickScaleTest, APressDuringTheReleaseStopsIt) {
    effect->SimulateClick();
    // Frame 12 ends the press, and three more frames take the release a little above 0.9.
    Step(Frames(0.2f) + 3);
    const float releasing = Scale();
    ASSERT_GT(releasing, 0.9f);
    PointerEventData record;
    // If the release kept running, two tweens would write the same scale in turn.
    effect->OnPointerDown(record);
    Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
}

TEST_F(ButtonClickScaleTest, DestroyingTheButtonMidTweenEndsQuietly) {
    effect->SimulateClick();
    Step(5);
    Ostrel::DestroyImmediate(object);
    // Press and release would have ended by frame 24, so 30 more frames give any leftover step the
    // chance to touch the destroyed object and log an error.
    Step(30);
    EXPECT_TRUE(log->Errors().empty());
}

}  // namespace
