/*
 * Implements the tween handle, which owns no tween state but finds its slot in the manager by
 * index and generation. When the manager is gone or the slot no longer belongs to this tween,
 * queries give a neutral answer and setters just return the handle, so a chain of calls can go on.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

namespace Ostrel {

// Each operation resolves the handle afresh: the tween may have ended, or its player gone.
#define OSTREL_TWEEN_SLOT(fallback)                  \
    const auto manager = manager_.lock();            \
    if (!manager) return fallback;                   \
    auto* slot = manager->Find(index_, generation_); \
    if (slot == nullptr) return fallback

bool Tween::IsActive() const {
    OSTREL_TWEEN_SLOT(false);
    return true;
}

bool Tween::IsPlaying() const {
    OSTREL_TWEEN_SLOT(false);
    // A tween that waits for its delay counts as playing, since its state is Running already.
    return slot->state == TweenManager::State::Running && !slot->paused;
}

bool Tween::IsComplete() const {
    OSTREL_TWEEN_SLOT(false);
    // A tween killed automatically at its end answers false, because its handle no longer
    // resolves.
    return slot->state == TweenManager::State::Completed;
}

Tween& Tween::SetEase(Ease ease) {
    OSTREL_TWEEN_SLOT(*this);
    // Find has already taken the tween out of its lane. That must come first, as the lane is
    // looked up by the old ease.
    slot->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    OSTREL_TWEEN_SLOT(*this);
    auto& extras = manager->ExtrasAt(index_);
    extras.delay = seconds < 0 ? 0 : seconds;
    // Once the tween has started, a new delay counts only from the next Restart.
    if (!slot->started) slot->delayLeft = extras.delay;
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    OSTREL_TWEEN_SLOT(*this);
    // Every negative count means forever, so -5 is stored as -1, and 0 becomes a single cycle.
    manager->ExtrasAt(index_).loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    OSTREL_TWEEN_SLOT(*this);
    slot->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    OSTREL_TWEEN_SLOT(*this);
    slot->autoKill = autoKill;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    OSTREL_TWEEN_SLOT(*this);
    manager->ExtrasAt(index_).onComplete = std::move(callback);
    return *this;
}

void Tween::Pause() {
    OSTREL_TWEEN_SLOT();
    slot->paused = true;
}

void Tween::Play() {
    OSTREL_TWEEN_SLOT();
    // This does not revive a completed tween; Restart does.
    slot->paused = false;
}

void Tween::Restart() {
    OSTREL_TWEEN_SLOT();
    (void)slot;
    manager->Restart(index_);
}

void Tween::Complete() {
    OSTREL_TWEEN_SLOT();
    manager->CompleteNow(index_, false);
}

void Tween::Kill(bool complete) {
    const auto manager = manager_.lock();
    if (!manager || manager->Find(index_, generation_) == nullptr) return;
    if (complete) {
        manager->CompleteNow(index_, true);
    } else {
        manager->Kill(index_);
    }
}

float Tween::Duration() const {
    OSTREL_TWEEN_SLOT(0.0f);
    return slot->duration;
}

float Tween::Elapsed() const {
    OSTREL_TWEEN_SLOT(0.0f);
    return slot->elapsed;
}

int Tween::CompletedLoops() const {
    OSTREL_TWEEN_SLOT(0);
    (void)slot;
    return manager->ExtrasAt(index_).loopsDone;
}

#undef OSTREL_TWEEN_SLOT

}  // namespace Ostrel
