#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/platform/tween/Tween.h"

namespace Ostrel {

class Player;

enum class TweenFieldKind : std::uint8_t { None, Float, Vector2, Vector3 };

using TweenSetter = std::variant<std::function<void(float)>, std::function<void(Vector2)>, std::function<void(Vector3)>,
                                 std::function<void(Vector4)>, std::function<void(Color)>>;

// Everything a new tween needs. The getter fills the start value (as many floats as the
// setter's value has) when the tween starts.
struct TweenRequest {
    TweenSetter setter;
    std::function<void(float* start)> getter;
    float end[4] = {0, 0, 0, 0};
    float duration = 0;
    Ref<Object> target;  // optional: the tween ends quietly once it is destroyed
    // A field of target written straight into, instead of a setter (and read for the start):
    // kind says how many floats it holds (a float, Vector2 or Vector3 field).
    void* field = nullptr;
    TweenFieldKind fieldKind = TweenFieldKind::None;
    // Punch: end holds the punch vector, the value swings around the start and returns to it.
    bool punch = false;
    int vibrato = 10;
    float elasticity = 1;
};

// The tweens of one player, advanced in the player loop's tween phase. Slots are reused,
// so a running tween allocates nothing per frame.
class TweenManager : public std::enable_shared_from_this<TweenManager> {
public:
    explicit TweenManager(Player& player);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Current();

    Tween Start(TweenRequest request);
    // Advances every tween by its frame time and runs due callbacks.
    void Update(float scaledDelta, float unscaledDelta);

    // Kills the tweens on target (those active when called); answers how many.
    int KillTarget(const Object* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const { return activeCount_; }
    // A capacity hint; ignored while callbacks run.
    void Reserve(std::size_t count);

    Ease DefaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

private:
    friend class Tween;

    enum class State : std::uint8_t { Free, Running, Completed, Dead };

    // What each frame's step reads, kept to 48 bytes and apart from the callbacks: with the
    // dense float setters, 10,000 tweens stay within a core's second-level cache.
    struct Slot {
        State state = State::Free;
        Ease ease = Ease::OutQuad;
        TweenFieldKind fieldKind = TweenFieldKind::None;
        bool paused : 1 = false;
        bool started : 1 = false;
        bool unscaled : 1 = false;
        bool autoKill : 1 = true;
        bool punch : 1 = false;
        bool hasTarget : 1 = false;
        bool plainFloat : 1 = false;  // a float setter and no punch: the short step
        bool floatField : 1 = false;  // a float field and no punch: the shortest step
        // The pass it was started in or already stepped in: the slot loop passes it over.
        std::uint32_t skipPass = 0;
        float inverseDuration = 0;
        // The first of the start and end values (all of them are in Extras).
        float start0 = 0;
        // Seconds into the current cycle, summed as the player sums its clock; below zero
        // while the start delay runs.
        double elapsed = 0;
        double length = 0;  // the duration as Time::Length counts it
        float end0 = 0;
        // The target, kept alive by its reference in Extras: tested here every frame.
        const Object* owner = nullptr;
    };
    struct Extras {
        std::function<void(float*)> getter;
        std::function<void()> onComplete;
        // A setter of anything but a float (a float setter is in the dense list).
        TweenSetter wideSetter;
        Ref<Object> target;
        void* field = nullptr;
        float start[4] = {0, 0, 0, 0};
        float end[4] = {0, 0, 0, 0};
        std::uint32_t generation = 1;
        float duration = 0;
        double delay = 0;
        int loops = 1;
        int loopsDone = 0;
        int vibrato = 10;
        float elasticity = 1;
    };
    using FloatSetter = std::function<void(float)>;

    // Held while user code (getters, setters, callbacks) may run: tweens started meanwhile wait
    // in the pending lists and killed ones keep their storage, so that nothing a running
    // callback lives in moves or is freed; the outermost scope settles both.
    class CallbackScope {
    public:
        explicit CallbackScope(TweenManager& manager) : manager_(manager) { ++manager_.callbackDepth_; }
        ~CallbackScope() {
            if (--manager_.callbackDepth_ == 0) manager_.Settle();
        }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        TweenManager& manager_;
    };

    Slot& At(std::uint32_t index);
    const Slot& At(std::uint32_t index) const;
    Extras& ExtrasAt(std::uint32_t index);
    FloatSetter& FloatSetterAt(std::uint32_t index) {
        return index < setters_.size() ? setters_[index] : pendingSetters_[index - setters_.size()];
    }
    const Extras& ExtrasAt(std::uint32_t index) const;
    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(slots_.size() + pending_.size()); }
    bool IsLive(std::uint32_t index, std::uint32_t generation) const;
    // The tween behind a handle, for reading: it stays where it is stepped.
    const Slot* Peek(std::uint32_t index, std::uint32_t generation) const;
    // The tween behind a handle, to change it: taken back to its slot first.
    Slot* Touch(std::uint32_t index, std::uint32_t generation);
    double ElapsedOf(std::uint32_t index) const;
    // The pass a tween begun now must not be stepped in: the one that counts time before it.
    std::uint32_t PassBeforeNow() const;
    bool TargetGone(std::uint32_t index) const;
    void EnsureStarted(std::uint32_t index);
    void Apply(std::uint32_t index, float progress);
    // Sets the end value and marks the tween complete; answers false when its target is gone.
    bool Finish(std::uint32_t index);
    void RunCompletion(std::uint32_t index);
    void CompleteNow(std::uint32_t index, bool thenKill);
    void Kill(std::uint32_t index);
    void Restart(std::uint32_t index);
    void SetDelay(std::uint32_t index, float seconds);
    void MarkDead(std::uint32_t index);
    // Frees a dead tween's slot now, or when the outermost callback scope ends.
    void ReleaseWhenSafe(std::uint32_t index);
    void Release(std::uint32_t index);
    void Settle();
    template <class Chosen>
    int KillWhere(Chosen chosen, bool complete);

    // Float-field tweens in their plain running state (scaled time, started, no delay left,
    // not paused) are stepped in dense lanes, one per ease: a value pass the compiler can
    // vectorise, then a pass that tests each owner and writes each field. A tween that ends
    // this frame or whose owner is gone, and any change made through its handle, takes it
    // back to its slot, whose step does the rest as before; a query reads it in its lane.
    struct Lane {
        std::vector<std::uint32_t> slot;
        std::vector<float*> field;
        std::vector<const Object*> owner;
        std::vector<double> elapsed, length;
        std::vector<float> inverseDuration, start, change;
        // The value pass reads last frame's elapsed times from here (it swaps them in) and
        // writes the new ones in place of the old, so that nothing is copied back.
        std::vector<double> previous;
        std::vector<float> value;
    };
    static std::size_t LaneOf(Ease ease);
    // Answers whether any tween is left in a lane.
    bool StepLanes(double delta);
    void Admit(std::uint32_t index);
    // Back to its slot, with the lane's elapsed time; nothing when it is not in a lane.
    void Evict(std::uint32_t index);
    void RemoveFromLane(Lane& lane, std::size_t place);

    std::vector<Slot> slots_;
    std::vector<Extras> extras_;
    std::vector<FloatSetter> setters_;  // dense: read on every step
    // Tweens started while callbacks may run and no slot was free; appended when the
    // outermost callback scope ends, so that the slots in use never move.
    std::vector<Slot> pending_;
    std::vector<Extras> pendingExtras_;
    std::vector<FloatSetter> pendingSetters_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> deadLater_;  // killed while callbacks ran
    std::array<Lane, EaseCount> lanes_;
    std::vector<std::uint32_t> lanePlace_;  // per slot: 0, or its place in its lane + 1
    std::vector<std::size_t> leaving_;
    const Player& player_;
    // The player's count of destroyed objects when the lanes last tested their owners.
    std::uint64_t ownersTestedAt_ = 0;
    std::uint32_t pass_ = 0;
    long long steppedFrame_ = -1;  // the frame of the last pass
    bool updating_ = false;
    int callbackDepth_ = 0;
    int activeCount_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace Ostrel
