#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/AudioSource.h"
#include "ostrel/platform/engine/Ref.h"

// Background music and sound effects on two audio sources of the manager's own object:
// a looping music source and an effect source that plays overlapping one-shots. Each
// effect name sounds at most once per frame; music is content loaded by key, with an
// optional fade. Both on/off switches live in the preference store and are read there on
// every query.
class SoundMgr : public Game::OstrelSingleton<SoundMgr> {
    OSTREL_OBJECT(SoundMgr, Game::OstrelSingleton<SoundMgr>)

public:
    SoundMgr() = default;

    inline static const std::string audio_bg_on = "Audio_BG_ON";
    inline static const std::string audio_sound_on = "Audio_Sound_ON";
    inline static const std::string homeBGMName = "HomeBGM";
    inline static const std::string dungeonBGMName = "DungeonBGM";
    inline static const std::string warBGMName = "WarBGM";

    // Effect clips registered under their names at start-up (set on the object or template).
    std::vector<Ostrel::Ref<Ostrel::AudioClip>> soundClips;

    // Registers ac under name, replacing an entry of that name.
    void AddClip(const std::string& name, Ostrel::Ref<Ostrel::AudioClip> ac);
    // Stops and clears either source whose clip is named name, then drops the registration.
    void RemoveClip(const std::string& name);
    void PlaySound(const std::string& soundName);
    // Starts a music change and returns at once; it completes later on the main loop.
    void PlayBGM(std::string bgmName, bool fade);
    // Drops the music clip and releases the home music, or the dungeon and battle music.
    void StopAndReleaseBGM(bool isReleaseHome);

    static void SetBGM(bool isON, std::string toPlayBGMName);
    static void SetSound(bool isON);
    static bool IsBGM_ON();
    static bool IsSound_ON();

    const Ostrel::Ref<Ostrel::AudioSource>& MusicSource() const { return bgm; }
    const Ostrel::Ref<Ostrel::AudioSource>& EffectSource() const { return sound; }
    std::size_t RegisteredCount() const { return clipsDic.size(); }

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInit() override;
    void OnFrameEnd() override;
    void OnDestroy() override;

private:
    Ostrel::Task<> ChangeBGM(std::string bgmName, bool fade);

    Ostrel::Ref<Ostrel::AudioSource> bgm;
    Ostrel::Ref<Ostrel::AudioSource> sound;
    std::unordered_map<std::string, Ostrel::Ref<Ostrel::AudioClip>> clipsDic;
    // Names played since the last end-of-frame update: the first justPlayCount entries.
    // Emptying keeps the strings, so a warm frame allocates nothing.
    std::vector<std::string> justPlaySoundName;
    std::size_t justPlayCount = 0;
};
