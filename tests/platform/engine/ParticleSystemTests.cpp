/*
 * Tests a particle effect's playing state against stepped frames, and the layer and order carried
 * by its renderer and by a sorting group. The fixture gives each test a new object whose effect
 * lasts 0.5 seconds; the timing tests then drive it through Play, Stop, activation and Step.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/ParticleSystem.h"
#include "ostrel/platform/engine/ParticleSystemRenderer.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/SortingGroup.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;

namespace {

class ParticleSystemTest : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        object = SceneObject::Create("effect");
        effect = object->AddComponent<ParticleSystem>();
        effect->duration = 0.5f;
    }

    Ref<SceneObject> object;
    Ref<ParticleSystem> effect;
};

TEST_F(ParticleSystemTest, PlaysForItsDurationOnScaledTime) {
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // Half a second is 30 steps of 1/60 s, so 29 steps fall short of the end and two more pass it.
    Step(29);
    EXPECT_TRUE(effect->IsPlaying());
    Step(2);
    EXPECT_FALSE(effect->IsPlaying());

    Time::SetTimeScale(0);
    effect->Play();
    // No scaled time passes at scale 0, so the play time stays at 0 and the effect never reaches
    // its end.
    Step(100);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->PlayTime(), 0);
}

TEST_F(ParticleSystemTest, PlayRestartsLoopRunsUntilStoppedAndHidingStops) {
    effect->Play();
    Step(20);
    effect->Play();
    // This makes 40 steps since the first Play, more than the 30 that fit, so the effect still
    // plays only because the second Play began again from zero.
    Step(20);
    EXPECT_TRUE(effect->IsPlaying());

    effect->loop = true;
    Step(120);
    EXPECT_TRUE(effect->IsPlaying());
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());

    effect->Play();
    object->SetActive(false);
    EXPECT_FALSE(effect->IsPlaying());
    effect->playOnEnable = true;
    // The flag was set while the object was hidden, so it is the activation that starts the
    // effect.
    object->SetActive(true);
    EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(ParticleSystemTest, RendererAndSortingGroupCarryALayerAndAnOrder) {
    EXPECT_FALSE(effect->GetRenderer());
    const auto renderer = object->AddComponent<ParticleSystemRenderer>();
    EXPECT_EQ(effect->GetRenderer(), renderer);
    EXPECT_EQ(object->GetComponent<Renderer>(), renderer);
    EXPECT_EQ(renderer->sortingLayerName, "Default");
    EXPECT_EQ(renderer->sortingOrder, 0);

    const auto group = object->AddComponent<SortingGroup>();
    EXPECT_EQ(group->sortingLayerName, "Default");
    EXPECT_EQ(group->sortingOrder, 0);
    EXPECT_EQ(TypeRegistry::Instance().Find("Ostrel.SortingGroup"), &TypeOf<SortingGroup>());
    EXPECT_EQ(TypeRegistry::Instance().Find("Ostrel.ParticleSystemRenderer"), &TypeOf<ParticleSystemRenderer>());
}

}  // namespace
