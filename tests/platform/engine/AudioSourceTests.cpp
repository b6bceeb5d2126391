/*
 * Checks how a sound source starts, mixes and ends its clips by asking the source and the mixer
 * rather than by listening. Starts made on the source show up in the mixer, which lists what is
 * sounding now and keeps a separate journal of what was started. Tests move time on with Step, and
 * the expected positions work out at one sixtieth of a second per step.
 */
#include <gtest/gtest.h>

#include "ostrel/platform/engine/AudioMixer.h"
#include "ostrel/platform/engine/AudioSource.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "tests/support/PlayerFixture.h"

namespace Ostrel {
namespace {

class AudioSourceTest : public Testing::PlayerFixture {
protected:
    // A silent clip of the given length at 1000 frames per second.
    static Ref<AudioClip> Clip(const std::string& name, float seconds) {
        // The frame count is truncated to a whole number, so 0.5 seconds gives 500 zero samples.
        return AudioClip::Create(name, 1000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f));
    }
    AudioMixer& Mixer() { return AudioMixer::Current(); }
    void SetUp() override {
        PlayerFixture::SetUp();
        source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    }
    Ref<AudioSource> source;
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOfScaledTime) {
    source->SetClip(Clip("a", 0.5f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Step(15);
    EXPECT_NEAR(source->PlaybackTime(), 0.25f, 1e-3f);
    Time::SetTimeScale(0);
    Step(100);
    EXPECT_TRUE(source->IsPlaying());
    Time::SetTimeScale(1);
    // The 15 steps before the pause and these 16 make 31/60, about 0.517 seconds, just past the
    // clip's 0.5; the 100 steps at scale zero add nothing.
    Step(16);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Mixer().Playing().empty());
}

TEST_F(AudioSourceTest, LoopingClipWrapsAround) {
    source->SetClip(Clip("music", 0.5f));
    source->SetLoop(true);
    source->Play();
    // 45 steps are 0.75 seconds, so one full pass of 0.5 leaves a position of 0.25.
    Step(45);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackTime(), 0.25f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    source->SetClip(Clip("music", 10));
    source->Play();
    source->PlayOneShot(Clip("click", 0.1f));
    source->PlayOneShot(Clip("close", 0.3f), 0.5f);
    EXPECT_EQ(Mixer().Playing().size(), 3u);
    // Ten steps are about 0.167 seconds: the 0.1 click has ended, while the 0.3 one-shot and the
    // music go on.
    Step(10);
    EXPECT_EQ(Mixer().Playing().size(), 2u);
    EXPECT_EQ(source->Clip()->Name(), "music");

    // Entries stay in order of starting and outlive their sound, so the finished click still
    // counts.
    const auto journal = Mixer().Journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].clip->Name(), "music");
    EXPECT_FALSE(journal[0].oneShot);
    EXPECT_EQ(journal[2].clip->Name(), "close");
    EXPECT_TRUE(journal[2].oneShot);
    EXPECT_FLOAT_EQ(journal[2].volume, 0.5f);
}

TEST_F(AudioSourceTest, StopSilencesEverythingAndANewClipStopsTheOld) {
    source->SetClip(Clip("music", 10));
    source->Play();
    source->PlayOneShot(Clip("click", 1));
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->SetClip(Clip("other", 10));
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, InactiveOrDestroyedSourcesFallSilent) {
    source->SetClip(Clip("music", 10));
    source->Play();
    source->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->GetSceneObject()->SetActive(true);
    // Started again so that destruction has a sounding clip to silence; the mixer is asked
    // afterwards, not the destroyed source.
    source->Play();
    DestroyImmediate(source->GetSceneObject());
    Step();
    EXPECT_TRUE(Mixer().Playing().empty());
}

TEST_F(AudioSourceTest, JournalKeepsTheMostRecentStarts) {
    Mixer().SetJournalCapacity(2);
    const auto click = Clip("click", 1);
    // The start count goes on to 5 although the journal drops all but the last two.
    for (int i = 0; i < 5; ++i) source->PlayOneShot(click);
    EXPECT_EQ(Mixer().StartCount(), 5u);
    EXPECT_EQ(Mixer().Journal().size(), 2u);
    Mixer().ClearJournal();
    EXPECT_TRUE(Mixer().Journal().empty());
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
    source->SetVolume(2);
    EXPECT_EQ(source->Volume(), 1);
    source->SetVolume(-1);
    EXPECT_EQ(source->Volume(), 0);
}

}  // namespace
}  // namespace Ostrel
