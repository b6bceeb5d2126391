#include "ostrel/platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "ostrel/platform/engine/AudioMixer.h"
#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(AudioSource);

void AudioSource::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("clip", clip_);
    visitor.Field("volume", volume_);
    visitor.Field("loop", loop_);
    visitor.Field("playOnStart", playOnStart_);
}

void AudioSource::OnCreate() {
    // Made now, not inside some later frame phase whose hooks are being run.
    AudioMixer::Current();
    if (playOnStart_) Play();
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
    playing_ = false;
    time_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    playing_ = false;
    time_ = 0;
    if (!clip_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    auto& mixer = AudioMixer::Current();
    mixer.Register(*this);
    mixer.Started(*this, clip_, false, volume_);
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    oneShots_.push_back(OneShot{clip, 0, std::clamp(volumeScale, 0.0f, 1.0f)});
    auto& mixer = AudioMixer::Current();
    mixer.Register(*this);
    mixer.Started(*this, clip, true, volume_ * oneShots_.back().volumeScale);
}

void AudioSource::SetPlaybackTime(float seconds) {
    const float length = clip_ ? clip_->Length() : 0;
    time_ = std::clamp(seconds, 0.0f, length);
}

bool AudioSource::Advance(float seconds) {
    if (playing_) {
        const float length = clip_ ? clip_->Length() : 0;
        time_ += seconds;
        if (!clip_) {
            playing_ = false;
            time_ = 0;
        } else if (time_ >= length) {
            if (loop_ && length > 0) {
                time_ = std::fmod(time_, length);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    std::erase_if(oneShots_, [seconds](OneShot& shot) {
        shot.time += seconds;
        return !shot.clip || shot.time >= shot.clip->Length();
    });
    return IsPlaying();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    oneShots_ = {};
}

}  // namespace Ostrel
