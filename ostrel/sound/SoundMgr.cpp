/*
 * Plays one looping music track and overlapping one-shot effects through two audio sources that
 * OnInit adds to the manager's own object. Effects are looked up by name in a clip table, while
 * music bypasses that table and is loaded by key in a coroutine that checks its source again after
 * each wait. The on/off switches are static and go straight to the preferences, so they can be set
 * and read without an instance.
 */
#include "ostrel/sound/SoundMgr.h"

#include <algorithm>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Preferences.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/tween/AudioTweens.h"
#include "ostrel/platform/tween/Tweens.h"

using Ostrel::AudioClip;
using Ostrel::AudioSource;
using Ostrel::Ref;

OSTREL_REGISTER_TYPE(SoundMgr);

namespace {
constexpr float fadeOutSeconds = 0.4f;
// The same span as fadeOutSeconds, 0.4 s being 400 ms. Change both together, or the clip is
// swapped before the fade ends or after a silent gap.
constexpr int fadeOutWaitMilliseconds = 400;
constexpr float fadeInSeconds = 0.8f;
}  // namespace

void SoundMgr::Reflect(Ostrel::FieldVisitor& visitor) {
    OstrelSingleton::Reflect(visitor);
    visitor.Field("soundClips", soundClips);
    visitor.Field("bgm", bgm);
    visitor.Field("sound", sound);
}

void SoundMgr::OnInit() {
    OstrelSingleton::OnInit();
    bgm = GetSceneObject()->AddComponent<AudioSource>();
    bgm->SetVolume(1);
    sound = GetSceneObject()->AddComponent<AudioSource>();
    sound->SetVolume(1);
    bgm->SetLoop(true);
    // Empty entries are skipped; of two clips with one name, the later wins.
    for (const auto& clip : soundClips) {
        if (clip) AddClip(clip->Name(), clip);
    }
}

void SoundMgr::OnDestroy() {
    OstrelSingleton::OnDestroy();
    clipsDic.clear();
}

void SoundMgr::AddClip(const std::string& name, Ref<AudioClip> ac) { clipsDic[name] = std::move(ac); }

void SoundMgr::RemoveClip(const std::string& name) {
    for (const auto* source : {&sound, &bgm}) {
        if (*source && (*source)->Clip() && (*source)->Clip()->Name() == name) {
            (*source)->Stop();
            (*source)->SetClip(nullptr);
        }
    }
    clipsDic.erase(name);
}

void SoundMgr::PlaySound(const std::string& soundName) {
    if (clipsDic.empty()) return;
    if (!IsSound_ON()) return;
    const auto it = clipsDic.find(soundName);
    if (it == clipsDic.end()) {
        Ostrel::Log::Error(soundName + " not found");
        return;
    }
    // Only names before this point belong to the current frame. With a count of 1 and stored names
    // {a, b}, b is left over from an earlier frame and may play again.
    const auto played = justPlaySoundName.begin() + static_cast<std::ptrdiff_t>(justPlayCount);
    if (std::find(justPlaySoundName.begin(), played, soundName) != played) return;
    if (sound) sound->PlayOneShot(it->second);
    if (justPlayCount < justPlaySoundName.size()) {
        justPlaySoundName[justPlayCount] = soundName;
    } else {
        justPlaySoundName.push_back(soundName);
    }
    ++justPlayCount;
}

void SoundMgr::OnFrameEnd() { justPlayCount = 0; }

void SoundMgr::PlayBGM(std::string bgmName, bool fade) { ChangeBGM(std::move(bgmName), fade).Forget(); }

Ostrel::Task<> SoundMgr::ChangeBGM(std::string bgmName, bool fade) {
    // Keeps the manager alive while the change is suspended.
    const auto self = Ref<SoundMgr>::From(this);
    if (!IsBGM_ON()) co_return;
    // A substring test: HomeBGM also matches a playing clip named HomeBGM_loop, and the change
    // ends before anything is loaded.
    if (bgm && bgm->Clip() && bgm->Clip()->Name().find(bgmName) != std::string::npos) co_return;

    Ref<AudioClip> clip = co_await ABResourcesMgr::Instance().LoadResource<AudioClip>(bgmName);
    if (!clip) Ostrel::Log::Error(bgmName + " load failed");
    if (!bgm) co_return;

    if (fade) {
        Ostrel::Tweens::Kill(bgm, false);
        if (bgm->Clip()) {
            Ostrel::Tweens::Volume(bgm, 0, fadeOutSeconds);
            co_await Ostrel::Async::Delay(fadeOutWaitMilliseconds);
            if (!bgm) co_return;
        }
        // Starts the fade-in from silence even when there was no clip to fade out.
        bgm->SetVolume(0);
        Ostrel::Tweens::Volume(bgm, 1, fadeInSeconds);
    }
    bgm->SetClip(clip);
    bgm->Play();
}

void SoundMgr::StopAndReleaseBGM(bool isReleaseHome) {
    if (!bgm || !bgm->Clip()) return;
    bgm->SetClip(nullptr);
    auto& resources = ABResourcesMgr::Instance();
    if (isReleaseHome) {
        resources.UnloadResource(homeBGMName);
    } else {
        resources.UnloadResource(dungeonBGMName);
        resources.UnloadResource(warBGMName);
    }
}

void SoundMgr::SetBGM(bool isON, std::string toPlayBGMName) {
    // Stored before the early returns, so the choice is kept without a manager, and before
    // PlayBGM, whose coroutine reads this switch and would otherwise stop at once.
    Ostrel::Preferences::SetInt(audio_bg_on, isON ? 1 : 0);
    const auto manager = Instance();
    if (!manager) return;
    const auto& music = manager->bgm;
    if (!music) return;
    if (music->IsPlaying() == isON) return;
    if (!isON) {
        music->Stop();
        return;
    }
    music->Play();
    if (!music->Clip()) manager->PlayBGM(std::move(toPlayBGMName), true);
}

void SoundMgr::SetSound(bool isON) { Ostrel::Preferences::SetInt(audio_sound_on, isON ? 1 : 0); }

// Counts as on until a value is stored; anything but 1 is off.
bool SoundMgr::IsBGM_ON() { return Ostrel::Preferences::GetInt(audio_bg_on, 1) == 1; }

bool SoundMgr::IsSound_ON() { return Ostrel::Preferences::GetInt(audio_sound_on, 1) == 1; }
