/*
 * Turns calls on a tween handle into work on the manager's slot for that tween. A macro opens each
 * method: it locks the weak manager pointer, looks up index and generation, and returns a fallback
 * if either step fails. Queries then read the slot, while setters and controls change it or pass
 * the index on to TweenManager. Setters return the handle itself, so a chain of calls also runs
 * through on an ended tween.
 */
#include "ostrel/platform/tween/Tween.h"

#include <algorithm>

#include "ostrel/platform/tween/TweenManager.h"

namespace Ostrel {

// Each operation resolves the handle afresh: the tween may have ended, or its player gone. A
// query reads the tween where it is; a change takes it back to its slot first.
#define OSTREL_TWEEN_READ(fallback)                  \
    const auto manager = manager_.lock();            \
    if (!manager) return fallback;                   \
    auto* slot = manager->Peek(index_, generation_); \
    if (slot == nullptr) return fallback
// The locked pointer keeps the manager alive until the method returns, through callbacks too. Void
// methods pass an empty fallback, which leaves a plain return.
#define OSTREL_TWEEN_CHANGE(fallback)                 \
    const auto manager = manager_.lock();             \
    if (!manager) return fallback;                    \
    auto* slot = manager->Touch(index_, generation_); \
    if (slot == nullptr) return fallback

bool Tween::IsActive() const {
    OSTREL_TWEEN_READ(false);
    return true;
}

bool Tween::IsPlaying() const {
    OSTREL_TWEEN_READ(false);
    // Also true while the delay runs, since a tween is Running from its start.
    return slot->state == TweenManager::State::Running && !slot->paused;
}

bool Tween::IsComplete() const {
    OSTREL_TWEEN_READ(false);
    return slot->state == TweenManager::State::Completed;
}

Tween& Tween::SetEase(Ease ease) {
    OSTREL_TWEEN_CHANGE(*this);
    // A laned tween is looked up by its ease, so the ease may change only once Touch has taken it
    // out of its lane.
    slot->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    OSTREL_TWEEN_CHANGE(*this);
    manager->SetDelay(index_, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    OSTREL_TWEEN_CHANGE(*this);
    // -5 is stored as -1, 0 as 1 and 3 as 3.
    manager->ExtrasAt(index_).loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    OSTREL_TWEEN_CHANGE(*this);
    slot->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    OSTREL_TWEEN_CHANGE(*this);
    slot->autoKill = autoKill;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    OSTREL_TWEEN_CHANGE(*this);
    manager->ExtrasAt(index_).onComplete = std::move(callback);
    return *this;
}

void Tween::Pause() {
    OSTREL_TWEEN_CHANGE();
    slot->paused = true;
}

void Tween::Play() {
    OSTREL_TWEEN_CHANGE();
    slot->paused = false;
}

void Tween::Restart() {
    OSTREL_TWEEN_CHANGE();
    manager->Restart(index_);
}

void Tween::Complete() {
    OSTREL_TWEEN_CHANGE();
    manager->CompleteNow(index_, false);
}

void Tween::Kill(bool complete) {
    OSTREL_TWEEN_CHANGE();
    if (complete) {
        manager->CompleteNow(index_, true);
    } else {
        manager->Kill(index_);
    }
}

float Tween::Duration() const {
    OSTREL_TWEEN_READ(0.0f);
    return manager->ExtrasAt(index_).duration;
}

float Tween::Elapsed() const {
    OSTREL_TWEEN_READ(0.0f);
    // A delay is held as negative time: half a second into a delay of 2, the stored -1.5 is
    // answered as 0.
    return static_cast<float>(std::max(0.0, manager->ElapsedOf(index_)));
}

int Tween::CompletedLoops() const {
    OSTREL_TWEEN_READ(0);
    return manager->ExtrasAt(index_).loopsDone;
}

#undef OSTREL_TWEEN_READ
#undef OSTREL_TWEEN_CHANGE

}  // namespace Ostrel
