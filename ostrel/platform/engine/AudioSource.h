#pragma once

#include <vector>

#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class AudioMixer;

// Plays clips on its scene object. One main voice (the clip, optionally looping) and any
// number of overlapping one-shots; the player's audio mixer advances them with scaled time.
class AudioSource : public Component {
    OSTREL_OBJECT(AudioSource, Component)

public:
    AudioSource() = default;

    const Ref<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the main voice.
    void SetClip(Ref<AudioClip> clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Starts the clip from its beginning (restarts it when it is already playing). Without a
    // clip, or while the source is not active and enabled, nothing plays.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // The main voice or any one-shot is sounding.
    bool IsPlaying() const { return playing_ || !oneShots_.empty(); }
    // Plays clip once, overlapping whatever the source plays; the main clip is untouched.
    void PlayOneShot(const Ref<AudioClip>& clip, float volumeScale = 1);
    int OneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Playback position of the main voice, in seconds.
    float PlaybackTime() const { return time_; }
    void SetPlaybackTime(float seconds);

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioMixer;
    struct OneShot {
        Ref<AudioClip> clip;
        float time = 0;
        float volumeScale = 1;
    };
    // Advances by seconds; answers whether anything still sounds.
    bool Advance(float seconds);

    Ref<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnStart_ = false;
    bool playing_ = false;
    bool inMixer_ = false;
    float time_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace Ostrel
