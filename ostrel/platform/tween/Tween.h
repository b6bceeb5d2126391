#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ostrel/platform/tween/Ease.h"

namespace Ostrel {

class TweenManager;

// Handle to one running tween. Copies refer to the same tween; once the tween has been
// killed or has completed and was killed automatically, every operation is a no-op and
// the queries answer as for an ended tween.
class Tween {
public:
    Tween() = default;

    // Not killed yet (running, waiting for its delay, paused or completed but kept).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts; its start value is read when the delay has passed.
    Tween& SetDelay(float seconds);
    // Number of cycles, each restarting from the start value; -1 repeats forever.
    Tween& SetLoops(int loops);
    // Unscaled tweens advance by real frame time, untouched by the time scale.
    Tween& SetUnscaled(bool unscaled = true);
    // Killed automatically when complete (the default); else kept at its end, ready to restart.
    Tween& SetAutoKill(bool autoKill);
    // Runs once, when the last cycle ends or on a completing kill.
    Tween& OnComplete(std::function<void()> callback);

    void Pause();
    void Play();
    // Back to the start of its first cycle and playing (also after it completed, when kept).
    void Restart();
    // Jumps to the end value and runs the completion callback.
    void Complete();
    // Ends the tween; with complete, it first jumps to its end and runs its callback.
    void Kill(bool complete = false);

    float Duration() const;
    // Seconds into the current cycle.
    float Elapsed() const;
    int CompletedLoops() const;

private:
    friend class TweenManager;
    Tween(std::weak_ptr<TweenManager> manager, std::uint32_t index, std::uint32_t generation)
        : manager_(std::move(manager)), index_(index), generation_(generation) {}

    std::weak_ptr<TweenManager> manager_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace Ostrel
