/*
 * Drives SoundMgr frame by frame and watches its effects from outside: the clip and volume of the
 * music source, the mixer's journal of starts, running tweens, the catalog's count of built assets
 * and the logged errors. The fixture puts three music clips into an in-memory pack, so PlayBGM
 * goes through a real load and a test has to step frames until the clip arrives. Effects are
 * registered clips and start within the PlaySound call. The on/off switches live in Preferences,
 * where tests also set them directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/AudioMixer.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/tween/Tweens.h"
#include "ostrel/sound/SoundMgr.h"
#include "tests/support/PlayerFixture.h"

using Ostrel::AudioClip;
using Ostrel::AudioMixer;
using Ostrel::Preferences;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Ostrel::Time;

namespace {

// A silent 16-bit mono PCM file of the given length at 1000 frames per second.
std::vector<std::uint8_t> SilentWav(float seconds) {
    // Two seconds give 2000 samples; the cast drops any fraction of a sample.
    return Ostrel::EncodeWav16(1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
}

// A clip of 100 samples, a tenth of a second long. Each call makes a new object, so two clips of
// one name can still be told apart by pointer.
Ref<AudioClip> Effect(const std::string& name) {
    return AudioClip::Create(name, 1000, 1, std::vector<float>(100, 0.0f));
}

// Asks for one effect in every update.
class EffectCaller : public Ostrel::Component {
    OSTREL_OBJECT(EffectCaller, Ostrel::Component)
public:
    std::string effect = "UI_Click";

protected:
    void OnFrame() override { SoundMgr::Instance()->PlaySound(effect); }
};

// Gives each test a loaded music pack and the manager. A failed ASSERT in SetUp keeps the test
// body from running.
class SoundMgrTest : public Ostrel::Testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Ostrel::ContentPackBuilder pack("music");
        for (const char* key : {"HomeBGM", "DungeonBGM", "WarBGM"})
            pack.Add({key, "audio", std::string(key) + ".wav"}, SilentWav(2));
        auto added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
        // Adding a catalog finishes over several frames; the bound keeps a stuck operation from
        // hanging the test.
        for (int i = 0; i < 10 && !added.IsDone(); ++i) Step();
        ASSERT_EQ(added.Status(), Ostrel::OperationStatus::Succeeded) << added.Error();
        mgr = SoundMgr::Instance();
        ASSERT_TRUE(mgr);
    }

    // Tells whether anything was loaded: an unchanged count after many steps means that no load
    // built an asset.
    int Builds() const { return static_cast<int>(Ostrel::Catalog::Current().AssetBuilds()); }
    // Answers an empty name when there is no clip, which lets StepUntilMusic("") wait for the
    // music to be taken away.
    std::string MusicName() const { return mgr->MusicSource()->Clip() ? mgr->MusicSource()->Clip()->Name() : ""; }
    // Steps until the music clip is named name (or the frames run out); answers the frames taken.
    int StepUntilMusic(const std::string& name, int maxFrames = 300) {
        int frames = 0;
        // Takes no step when the name already matches, so it answers 0 then.
        while (MusicName() != name && frames < maxFrames) {
            Step();
            ++frames;
        }
        EXPECT_EQ(MusicName(), name);
        return frames;
    }
    // Effect starts journalled in the given frame.
    std::vector<std::string> EffectsInFrame(long long frame) {
        std::vector<std::string> names;
        // Music starts are in the same journal; the oneShot flag keeps them out.
        for (const auto& start : AudioMixer::Current().Journal())
            if (start.oneShot && start.frame == frame) names.push_back(start.clip->Name());
        return names;
    }

    Ref<SoundMgr> mgr;
};

TEST_F(SoundMgrTest, InstanceBuildsTheTwoSources) {
    EXPECT_EQ(mgr->GetSceneObject()->Name(), "[SoundMgr]");
    EXPECT_TRUE(mgr->MusicSource()->Loop());
    EXPECT_FALSE(mgr->EffectSource()->Loop());
    EXPECT_EQ(mgr->MusicSource()->Volume(), 1);
    EXPECT_EQ(mgr->GetSceneObject()->GetComponents<Ostrel::AudioSource>().size(), 2u);
}

TEST_F(SoundMgrTest, OneSoundPerNamePerFrameAcrossManyCallers) {
    mgr->AddClip("UI_Click", Effect("UI_Click"));
    mgr->AddClip("UI_Close", Effect("UI_Close"));
    // Three objects ask for UI_Click in the same update and a fourth for UI_Close, so four
    // requests must shrink to two starts.
    for (int i = 0; i < 3; ++i) SceneObject::Create("button")->AddComponent<EffectCaller>();
    SceneObject::Create("closer")->AddComponent<EffectCaller>()->effect = "UI_Close";
    Step();
    const long long frame = Time::FrameCount();
    auto names = EffectsInFrame(frame);
    // The order in which the objects update is not under test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UI_Click", "UI_Close"}));
    EXPECT_EQ(mgr->EffectSource()->OneShotCount(), 2);  // overlapping
    // The limit holds for one frame: in the next one both names sound again.
    Step();
    EXPECT_EQ(EffectsInFrame(frame + 1).size(), 2u);
}

// The same unknown name is ignored while no clip is registered and logged as an error once there
// is one.
TEST_F(SoundMgrTest, EmptyRegistryStaysSilentEvenForUnknownNames) {
    mgr->PlaySound("Nope");
    EXPECT_TRUE(log->Errors().empty());
    mgr->AddClip("UI_Click", Effect("UI_Click"));
    mgr->PlaySound("Nope");
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"Nope not found"}));
    EXPECT_EQ(AudioMixer::Current().StartCount(), 0u);
}

TEST_F(SoundMgrTest, RegistrationFromTheListLaterClipOfANameWins) {
    auto object = SceneObject::Create("sounds");
    // The object stays inactive until its list is filled and the fixture's manager is gone, so
    // that both are settled before it comes alive.
    object->SetActive(false);
    auto own = object->AddComponent<SoundMgr>();
    const auto second = Effect("UI_Click");
    own->soundClips = {Effect("UI_Click"), Effect("UI_Close"), second};
    DestroyImmediate(mgr->GetSceneObject());
    object->SetActive(true);
    ASSERT_TRUE(SoundMgr::Instance());
    EXPECT_EQ(SoundMgr::Instance().Raw(), own.Raw());
    // Three clips under two names leave two entries.
    EXPECT_EQ(own->RegisteredCount(), 2u);
    own->PlaySound("UI_Click");
    // Compared by pointer, since both UI_Click clips have the same name.
    EXPECT_EQ(AudioMixer::Current().Journal().back().clip.Raw(), second.Raw());
}

struct SwitchCase {
    bool stored;
    // Not used when stored is false.
    int value;
    bool on;
};

// A missing key counts as on but a stored 0 as off, and so do 2 and -1: the switch is a comparison
// with 1, not a test for non-zero.
TEST_F(SoundMgrTest, OnlyAStoredOneOrNothingMeansOn) {
    const SwitchCase cases[] = {
        {false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}, {true, -1, false}};
    mgr->AddClip("UI_Click", Effect("UI_Click"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.stored) {
            Preferences::SetInt("Audio_Sound_ON", c.value);
            Preferences::SetInt("Audio_BG_ON", c.value);
        } else {
            Preferences::DeleteKey("Audio_Sound_ON");
            Preferences::DeleteKey("Audio_BG_ON");
        }
        EXPECT_EQ(SoundMgr::IsSound_ON(), c.on);
        EXPECT_EQ(SoundMgr::IsBGM_ON(), c.on);
        // The cases share one manager, so the counts must start from zero in each round.
        AudioMixer::Current().ClearJournal();
        log->Clear();
        mgr->PlaySound("UI_Click");
        // With sound off even an unknown name logs nothing, so the switch takes precedence over
        // the lookup.
        mgr->PlaySound("Unknown");
        // Moves on to a new frame; otherwise the next round's UI_Click could be dropped as a
        // repeat within the same frame.
        Step();
        EXPECT_EQ(AudioMixer::Current().StartCount(), c.on ? 1u : 0u);
        EXPECT_EQ(log->Errors().size(), c.on ? 1u : 0u);
    }
}

TEST_F(SoundMgrTest, SetSoundStoresTheSwitchAndLetsPlayingEffectsPlayOut) {
    mgr->AddClip("UI_Click", Effect("UI_Click"));
    mgr->PlaySound("UI_Click");
    SoundMgr::SetSound(false);
    EXPECT_EQ(Preferences::GetInt("Audio_Sound_ON"), 0);
    // No frame has passed since the start, so the clip would still be playing unless SetSound had
    // stopped it.
    EXPECT_TRUE(mgr->EffectSource()->IsPlaying());
    SoundMgr::SetSound(true);
    EXPECT_EQ(Preferences::GetInt("Audio_Sound_ON"), 0 + 1);
}

TEST_F(SoundMgrTest, MusicOffMeansNoLoad) {
    Preferences::SetInt("Audio_BG_ON", 0);
    mgr->PlayBGM("HomeBGM", true);
    // Enough frames for a load to show up in Builds() if one had been started.
    Step(60);
    EXPECT_EQ(Builds(), 0);
    EXPECT_FALSE(mgr->MusicSource()->Clip());
}

// The switch is read when the change is requested, not when the loaded clip arrives.
TEST_F(SoundMgrTest, ChangeStartedBeforeMusicIsSwitchedOffStillPlays) {
    mgr->PlayBGM("HomeBGM", false);
    Preferences::SetInt("Audio_BG_ON", 0);
    StepUntilMusic("HomeBGM");
    EXPECT_TRUE(mgr->MusicSource()->IsPlaying());
}

TEST_F(SoundMgrTest, ChangeWithoutFadeKeepsTheVolumeAndTouchesNoTween) {
    // Half volume makes both a fade and a reset to 1 visible.
    mgr->MusicSource()->SetVolume(0.5f);
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    EXPECT_EQ(mgr->MusicSource()->Volume(), 0.5f);
    EXPECT_FALSE(Ostrel::Tweens::IsTweening(mgr->MusicSource()));
    EXPECT_TRUE(AudioMixer::Current().IsClipPlaying(mgr->MusicSource()->Clip()));
}

TEST_F(SoundMgrTest, FadeFromSilenceSkipsTheFadeOutAndRisesOverEightTenths) {
    mgr->PlayBGM("DungeonBGM", true);
    StepUntilMusic("DungeonBGM");
    // The rise is timed from the frame in which the clip changed, which leaves the loading time
    // out.
    const double switched = Time::TimeSinceStart();
    EXPECT_LT(mgr->MusicSource()->Volume(), 0.1f);
    while (mgr->MusicSource()->Volume() < 1 && Time::TimeSinceStart() - switched < 2) Step();
    EXPECT_NEAR(Time::TimeSinceStart() - switched, 0.8, 0.02);
}

// At half speed the fade-out of 0.4 scaled seconds takes 0.8 real seconds; measuring both clocks
// shows which one the fade follows.
TEST_F(SoundMgrTest, FadeWhileMusicPlaysSwitchesAfterFourHundredMillisecondsOfScaledTime) {
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    Time::SetTimeScale(0.5f);
    mgr->PlayBGM("WarBGM", true);
    const double scaledStart = Time::TimeSinceStart();
    const double realStart = Time::UnscaledTimeSinceStart();
    float last = 1;
    while (MusicName() == "HomeBGM" && Time::TimeSinceStart() - scaledStart < 2) {
        Step();
        // Once the clip has changed, the volume belongs to the new music's rise and must not be
        // compared with the falling values.
        if (MusicName() != "HomeBGM") break;
        EXPECT_LE(mgr->MusicSource()->Volume(), last);
        last = mgr->MusicSource()->Volume();
    }
    ASSERT_EQ(MusicName(), "WarBGM");
    EXPECT_NEAR(Time::TimeSinceStart() - scaledStart, 0.4, 0.03);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart() - realStart, 0.8, 0.06);
    EXPECT_LT(last, 0.05f);  // the old music had faded out
    EXPECT_LT(mgr->MusicSource()->Volume(), 0.05f);
    const double switched = Time::TimeSinceStart();
    while (mgr->MusicSource()->Volume() < 1 && Time::TimeSinceStart() - switched < 2) Step();
    EXPECT_NEAR(Time::TimeSinceStart() - switched, 0.8, 0.02);
}

// The test is whether the clip's name contains the key: "Home" and "BGM" are both found in
// "HomeBGM" and change nothing.
TEST_F(SoundMgrTest, KeyInTheClipNameMeansNoChange) {
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    // Stopped on purpose, to show that a matching key does not restart the music either.
    mgr->MusicSource()->Stop();
    const int builds = Builds();
    mgr->PlayBGM("Home", true);
    mgr->PlayBGM("BGM", false);
    Step(60);
    EXPECT_EQ(Builds(), builds);
    EXPECT_EQ(MusicName(), "HomeBGM");
    EXPECT_FALSE(mgr->MusicSource()->IsPlaying());
    EXPECT_FALSE(Ostrel::Tweens::IsTweening(mgr->MusicSource()));
    // Not found in "HomeBGM", so a change does start; the pack has no such key, the load fails and
    // the clip is cleared.
    mgr->PlayBGM("homebgm", false);  // case-sensitive
    StepUntilMusic("");
}

// A failed change does not fall back to the old music: the clip that was playing is gone
// afterwards.
TEST_F(SoundMgrTest, FailedLoadLogsAndLeavesNoMusic) {
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    log->Clear();
    mgr->PlayBGM("MissingBGM", false);
    StepUntilMusic("");
    EXPECT_TRUE(log->Contains("MissingBGM load failed"));
    EXPECT_FALSE(mgr->MusicSource()->IsPlaying());
}

TEST_F(SoundMgrTest, StopAndReleaseDungeonAndWarKeepsTheHomeMusicCached) {
    // The two clips are loaded beforehand, since an entry that was never cached could not show a
    // release.
    auto& resources = ABResourcesMgr::Instance();
    for (const char* key : {"DungeonBGM", "WarBGM"}) {
        auto load = resources.LoadResource<AudioClip>(key);
        RunUntilDone(load);
    }
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    // False spares the home music even though it was the clip just stopped; the next test shows
    // that true releases it.
    mgr->StopAndReleaseBGM(false);
    EXPECT_FALSE(mgr->MusicSource()->Clip());
    EXPECT_TRUE(resources.IsCached("HomeBGM"));
    EXPECT_FALSE(resources.IsCached("DungeonBGM"));
    EXPECT_FALSE(resources.IsCached("WarBGM"));
}

TEST_F(SoundMgrTest, StopAndReleaseWithoutAClipReleasesNothing) {
    auto& resources = ABResourcesMgr::Instance();
    auto load = resources.LoadResource<AudioClip>("HomeBGM");
    RunUntilDone(load);
    // With no clip on the music source the call leaves the cache alone, even when asked to release
    // the home music.
    mgr->StopAndReleaseBGM(true);
    EXPECT_TRUE(resources.IsCached("HomeBGM"));
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    mgr->StopAndReleaseBGM(true);
    EXPECT_FALSE(resources.IsCached("HomeBGM"));
}

TEST_F(SoundMgrTest, SetBGMPlaysLoadsOrStops) {
    SoundMgr::SetBGM(true, "HomeBGM");  // no clip: loads with fade
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON"), 1);
    StepUntilMusic("HomeBGM");
    EXPECT_TRUE(mgr->MusicSource()->IsPlaying());
    // The clip has just been switched in, so its rise is still running.
    EXPECT_TRUE(Ostrel::Tweens::IsTweening(mgr->MusicSource()));

    SoundMgr::SetBGM(false, "HomeBGM");
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON"), 0);
    EXPECT_FALSE(mgr->MusicSource()->IsPlaying());

    const int builds = Builds();
    SoundMgr::SetBGM(true, "WarBGM");  // a stopped clip: plays it again, loads nothing
    EXPECT_TRUE(mgr->MusicSource()->IsPlaying());
    Step(60);
    EXPECT_EQ(Builds(), builds);
    EXPECT_EQ(MusicName(), "HomeBGM");
}

TEST_F(SoundMgrTest, SetBGMOnWhileMusicPlaysLeavesItPlaying) {
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    Step(30);
    const float position = mgr->MusicSource()->PlaybackTime();
    const std::size_t starts = AudioMixer::Current().StartCount();
    // The position must be well past zero, or a restart from the beginning could not be noticed.
    ASSERT_GT(position, 0.4f);
    SoundMgr::SetBGM(true, "WarBGM");
    // Exact equality is fair here, because no frame has passed since the position was read.
    EXPECT_EQ(mgr->MusicSource()->PlaybackTime(), position);
    EXPECT_EQ(AudioMixer::Current().StartCount(), starts);
    Step(60);
    EXPECT_EQ(MusicName(), "HomeBGM");
}

// A change that starts while another one fades the music out takes the fade over.
TEST_F(SoundMgrTest, OverlappingFadedChangesKillTheEarlierFade) {
    // With this clip cached, the last change has no load to wait for and meets the fade-out while
    // it is still running.
    auto preload = ABResourcesMgr::Instance().LoadResource<AudioClip>("DungeonBGM");
    RunUntilDone(preload);
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    mgr->PlayBGM("WarBGM", true);
    // Long enough for WarBGM to load and its fade-out to begin, but not to end.
    Step(12);
    ASSERT_EQ(Ostrel::Tweens::ActiveCount(), 1);
    const float faded = mgr->MusicSource()->Volume();
    EXPECT_LT(faded, 1.0f);
    mgr->PlayBGM("DungeonBGM", true);  // cached: the change runs to its fade at once
    // Still one tween: the new fade replaces the old one instead of pulling at the same volume
    // beside it.
    EXPECT_EQ(Ostrel::Tweens::ActiveCount(), 1);
    // The new fade sets out from the volume already reached, with no jump back to 1.
    EXPECT_EQ(mgr->MusicSource()->Volume(), faded);
}

// SetBGM is static and can be called without a manager: the switch is still stored, one error is
// logged and no load follows.
TEST_F(SoundMgrTest, SetBGMAfterTheManagerIsGoneOnlyStores) {
    DestroyImmediate(mgr->GetSceneObject());
    log->Clear();
    SoundMgr::SetBGM(true, "HomeBGM");
    EXPECT_EQ(Preferences::GetInt("Audio_BG_ON"), 1);
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"SoundMgr null error"}));
    Step(30);
    EXPECT_EQ(Builds(), 0);
}

// RemoveClip also compares the name with the current music clip, whether or not an effect of that
// name is registered.
TEST_F(SoundMgrTest, RemovingTheMusicClipsNameStopsTheMusic) {
    mgr->PlayBGM("HomeBGM", false);
    StepUntilMusic("HomeBGM");
    mgr->AddClip("UI_Click", Effect("UI_Click"));
    mgr->RemoveClip("HomeBGM");  // not registered as an effect
    EXPECT_FALSE(mgr->MusicSource()->Clip());
    EXPECT_FALSE(mgr->MusicSource()->IsPlaying());
    mgr->RemoveClip("UI_Click");
    EXPECT_EQ(mgr->RegisteredCount(), 0u);
}

}  // namespace
