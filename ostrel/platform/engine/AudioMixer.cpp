#include "ostrel/platform/engine/AudioMixer.h"

#include <algorithm>

#include "ostrel/platform/engine/AudioSource.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Time.h"

namespace Ostrel {

namespace {
constexpr std::size_t DefaultJournalCapacity = 256;
}

AudioMixer::AudioMixer(Player& player) : journal_(DefaultJournalCapacity) {
    sources_.reserve(16);
    player.AddPhaseHook(FramePhase::Audio, [this] { Update(Time::DeltaTime()); });
}

AudioMixer& AudioMixer::Current() { return Player::Current().Service<AudioMixer>(); }

void AudioMixer::Register(AudioSource& source) {
    if (source.inMixer_) return;
    source.inMixer_ = true;
    sources_.push_back(Ref<AudioSource>::From(&source));
}

void AudioMixer::Started(AudioSource& source, const Ref<AudioClip>& clip, bool oneShot, float volume) {
    ++startCount_;
    if (journal_.empty()) return;
    stored_ = std::min(stored_ + 1, journal_.size());
    SoundStart& entry = journal_[next_];
    entry.frame = Time::FrameCount();
    entry.source = Ref<AudioSource>::From(&source);
    entry.clip = clip;
    entry.oneShot = oneShot;
    entry.volume = volume;
    next_ = (next_ + 1) % journal_.size();
}

void AudioMixer::Update(float seconds) {
    std::erase_if(sources_, [seconds](const Ref<AudioSource>& source) {
        AudioSource* s = source.Get();
        if (s == nullptr) return true;
        const bool sounding = s->Advance(seconds);
        if (!sounding) s->inMixer_ = false;
        return !sounding;
    });
}

std::vector<SoundStart> AudioMixer::Journal() const {
    std::vector<SoundStart> out;
    const std::size_t kept = stored_;
    out.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t at = (next_ + journal_.size() - kept + i) % journal_.size();
        out.push_back(journal_[at]);
    }
    return out;
}

void AudioMixer::ClearJournal() {
    for (SoundStart& entry : journal_) entry = SoundStart{};
    next_ = 0;
    stored_ = 0;
    startCount_ = 0;
}

void AudioMixer::SetJournalCapacity(std::size_t capacity) {
    std::vector<SoundStart> kept = Journal();
    if (kept.size() > capacity) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(capacity));
    journal_.assign(capacity, SoundStart{});
    std::copy(kept.begin(), kept.end(), journal_.begin());
    next_ = capacity == 0 ? 0 : kept.size() % capacity;
    stored_ = kept.size();
}

std::vector<PlayingSound> AudioMixer::Playing() const {
    std::vector<PlayingSound> out;
    for (const Ref<AudioSource>& source : sources_) {
        const AudioSource* s = source.Get();
        if (s == nullptr) continue;
        if (s->playing_) out.push_back(PlayingSound{source, s->clip_, false, s->time_, s->volume_});
        for (const auto& shot : s->oneShots_)
            out.push_back(PlayingSound{source, shot.clip, true, shot.time, s->volume_ * shot.volumeScale});
    }
    return out;
}

bool AudioMixer::IsClipPlaying(const Ref<AudioClip>& clip) const {
    for (const PlayingSound& sound : Playing())
        if (sound.clip == clip) return true;
    return false;
}

}  // namespace Ostrel
