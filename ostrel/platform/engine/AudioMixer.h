#pragma once

#include <cstddef>
#include <vector>

#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class AudioSource;
class Player;

// A sound that started: what a listener would have heard begin.
struct SoundStart {
    long long frame = 0;
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
    bool oneShot = false;
    float volume = 1;  // the source's volume times the one-shot's scale, at the start
};

// What sounds right now.
struct PlayingSound {
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
    bool oneShot = false;
    float time = 0;
    float volume = 1;
};

// The player's headless mixer: advances every sounding source with scaled time in the
// tween phase and keeps a journal of the most recent sound starts (a fixed-size ring, so
// playing allocates nothing once the ring is full).
class AudioMixer {
public:
    explicit AudioMixer(Player& player);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    static AudioMixer& Current();

    void Update(float seconds);

    // The most recent starts, oldest first (at most JournalCapacity of them).
    std::vector<SoundStart> Journal() const;
    // Starts since the player began (or since ClearJournal), also those the ring dropped.
    std::size_t StartCount() const { return startCount_; }
    void ClearJournal();
    std::size_t JournalCapacity() const { return journal_.size(); }
    void SetJournalCapacity(std::size_t capacity);

    std::vector<PlayingSound> Playing() const;
    bool IsClipPlaying(const Ref<AudioClip>& clip) const;

private:
    friend class AudioSource;
    void Started(AudioSource& source, const Ref<AudioClip>& clip, bool oneShot, float volume);
    void Register(AudioSource& source);

    std::vector<Ref<AudioSource>> sources_;
    std::vector<SoundStart> journal_;
    std::size_t next_ = 0;
    std::size_t stored_ = 0;
    std::size_t startCount_ = 0;
};

}  // namespace Ostrel
