/*
 * Steps the active tweens in the frame's tween phase and keeps their data in slot, extras and
 * setter lists that share one index. Start fills a slot and returns a handle of index and
 * generation. Update first advances the lanes, where scaled float-field tweens are stepped in bulk
 * by ease, then walks the other slots, which handle delays, getters, setters, loops and
 * completion. A laned tween must be evicted before it is changed, as its lane holds its current
 * time. Callbacks may start or kill tweens, so new slots can wait in pending lists until Settle,
 * and a kill marks a slot dead before it is released.
 */
#include "ostrel/platform/tween/TweenManager.h"

#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Time.h"

namespace Ostrel {

namespace {

constexpr float Pi = 3.14159265358979323846f;

// Offset factor of a punch at eased progress p: swings vibrato times, the backward swings
// scaled by elasticity, fading out so that it is back at 0 at the end.
float PunchWave(float p, int vibrato, float elasticity) {
    // Outside the open range the offset is exactly 0, so a finished punch rests on its start
    // value.
    if (p <= 0 || p >= 1) return 0;
    const float swings = static_cast<float>(vibrato < 1 ? 1 : vibrato);
    const float wave = std::sin(p * swings * 2 * Pi);
    const float back = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    // With vibrato 1 and elasticity 0.5, p = 0.25 gives 1 * 0.75 = 0.75, and p = 0.75 gives -1 *
    // 0.5 * 0.25 = -0.125.
    return (wave < 0 ? wave * back : wave) * (1 - p);
}

// To be called from inside a catch block, as std::current_exception is null elsewhere.
void Report() { Player::ReportException(std::current_exception()); }

}  // namespace

TweenManager::TweenManager(Player& player) : player_(player) {
    player.AddPhaseHook(FramePhase::Tweens, [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

TweenManager& TweenManager::Current() { return Player::Current().Service<TweenManager>(); }

void TweenManager::Reserve(std::size_t count) {
    if (callbackDepth_ > 0) return;  // the step may be reading these lists
    lanePlace_.reserve(count);
    slots_.reserve(count);
    extras_.reserve(count);
    setters_.reserve(count);
    free_.reserve(count);
}

// Indices run on from slots_ into pending_: with 10 slots, index 11 is pending_[1]. Settle appends
// in the same order, so an index given out earlier still names the same tween afterwards.
TweenManager::Slot& TweenManager::At(std::uint32_t index) {
    return index < slots_.size() ? slots_[index] : pending_[index - slots_.size()];
}
const TweenManager::Slot& TweenManager::At(std::uint32_t index) const {
    return index < slots_.size() ? slots_[index] : pending_[index - slots_.size()];
}
TweenManager::Extras& TweenManager::ExtrasAt(std::uint32_t index) {
    return index < extras_.size() ? extras_[index] : pendingExtras_[index - extras_.size()];
}
const TweenManager::Extras& TweenManager::ExtrasAt(std::uint32_t index) const {
    return index < extras_.size() ? extras_[index] : pendingExtras_[index - extras_.size()];
}

// The generation tells a tween from later ones in the same slot: MarkDead raises it, so old
// handles fail from that moment, even before the slot is freed.
bool TweenManager::IsLive(std::uint32_t index, std::uint32_t generation) const {
    if (index >= SlotCount()) return false;
    const State state = At(index).state;
    return ExtrasAt(index).generation == generation && state != State::Free && state != State::Dead;
}

// For a laned tween the elapsed in this slot is out of date; ElapsedOf finds the current one.
const TweenManager::Slot* TweenManager::Peek(std::uint32_t index, std::uint32_t generation) const {
    return IsLive(index, generation) ? &At(index) : nullptr;
}

TweenManager::Slot* TweenManager::Touch(std::uint32_t index, std::uint32_t generation) {
    if (!IsLive(index, generation)) return nullptr;
    Evict(index);
    return &At(index);
}

double TweenManager::ElapsedOf(std::uint32_t index) const {
    // lanePlace_ holds the place plus one, with 0 for a tween in no lane. It is sized in Update,
    // so it can be shorter than the slot list.
    if (index < lanePlace_.size() && lanePlace_[index] != 0)
        return lanes_[LaneOf(At(index).ease)].elapsed[lanePlace_[index] - 1];
    return At(index).elapsed;
}

Tween TweenManager::Start(TweenRequest request) {
    std::uint32_t index;
    // A freed slot may be taken even during the step, ahead of the loop's position; skipPass then
    // keeps the new tween from being stepped in this pass.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else if (callbackDepth_ > 0) {
        // The step and the callbacks above this call may hold references into the main lists,
        // which growing them could invalidate, so the new slot goes to the pending lists.
        index = SlotCount();
        pending_.emplace_back();
        pendingExtras_.emplace_back();
        pendingSetters_.emplace_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        extras_.emplace_back();
        setters_.emplace_back();
    }
    // Not a number counts as no time at all.
    const float duration = request.duration > 0 ? request.duration : 0;
    Slot& slot = At(index);
    slot = Slot{};
    slot.state = State::Running;
    slot.ease = defaultEase_;
    slot.length = Time::Length(duration);
    slot.inverseDuration = duration > 0 ? 1 / duration : 0;
    // Marks the most direct path, one float handed to a setter. It is cleared below for field
    // tweens, which write through a pointer instead.
    slot.plainFloat = !request.punch && request.setter.index() == 0;
    slot.skipPass = PassBeforeNow();
    slot.punch = request.punch;
    slot.hasTarget = request.target.Raw() != nullptr;
    slot.owner = request.target.Raw();
    slot.fieldKind = request.field != nullptr ? request.fieldKind : TweenFieldKind::None;
    slot.floatField = !request.punch && slot.fieldKind == TweenFieldKind::Float;
    if (slot.fieldKind != TweenFieldKind::None) slot.plainFloat = false;
    slot.end0 = request.end[0];

    Extras& extras = ExtrasAt(index);
    // The generation outlives the reset; if it began again, handles to earlier tweens in this slot
    // could match the new one.
    const std::uint32_t generation = extras.generation;
    extras = Extras{};
    extras.generation = generation;
    extras.duration = duration;
    extras.field = request.field;
    for (int i = 0; i < 4; ++i) extras.end[i] = request.end[i];
    if (auto* set = std::get_if<FloatSetter>(&request.setter)) {
        // Float setters have a list of their own, so that the step reaches them without going
        // through the extras.
        FloatSetterAt(index) = std::move(*set);
    } else {
        extras.wideSetter = std::move(request.setter);
    }
    extras.getter = std::move(request.getter);
    extras.target = std::move(request.target);
    extras.vibrato = request.vibrato;
    extras.elasticity = request.elasticity;
    ++activeCount_;
    // The handle holds the manager weakly, so a kept handle does not prolong its life.
    return Tween(weak_from_this(), index, generation);
}

std::uint32_t TweenManager::PassBeforeNow() const {
    // Begun inside a frame before its tween step, a tween counts from the frame's time, as a
    // wait begun there does: this frame's step would add time that passed before it began.
    // Begun during the step, it waits for the next one.
    const bool stepStillToCome = !updating_ && player_.InFrame() && steppedFrame_ != player_.FrameCount();
    // The result is the pass to sit out. With pass_ at 41 before this frame's step it is 42, and
    // the tween first moves in pass 43. After that step pass_ is 42, which is over, so pass 43
    // moves it as well.
    return stepStillToCome ? pass_ + 1 : pass_;
}

bool TweenManager::TargetGone(std::uint32_t index) const {
    const Slot& slot = At(index);
    return slot.hasTarget && (slot.owner == nullptr || slot.owner->IsDestroyed());
}

// Reads the start value once, when the delay is over or the tween is completed early. Restart
// leaves started set, so later runs begin from this same value and not from where the target is by
// then.
void TweenManager::EnsureStarted(std::uint32_t index) {
    Slot& slot = At(index);
    if (slot.started) return;
    // Set before the getter runs, so that a getter which completes its own tween does not come
    // back in here and call itself again.
    slot.started = true;
    Extras& extras = ExtrasAt(index);
    float* const start = extras.start;
    switch (slot.fieldKind) {
        case TweenFieldKind::None:
            if (extras.getter) extras.getter(start);
            break;
        case TweenFieldKind::Float: start[0] = *static_cast<const float*>(extras.field); break;
        case TweenFieldKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(extras.field);
            start[0] = v.x;
            start[1] = v.y;
            break;
        }
        case TweenFieldKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(extras.field);
            start[0] = v.x;
            start[1] = v.y;
            start[2] = v.z;
            break;
        }
    }
    // Copied to the slot for the single-float paths, which then need not load the extras.
    slot.start0 = extras.start[0];
}

// Writes the value for a progress of 0 to 1 through the field or setter. It may run user code that
// kills or restarts the tween, so callers check the state again afterwards.
void TweenManager::Apply(std::uint32_t index, float progress) {
    const Slot& slot = At(index);
    const float eased = Easing::Evaluate(slot.ease, progress);
    // At the end, the end value itself: start + (end - start) need not round back to it.
    const bool atEnd = progress >= 1;
    if (slot.plainFloat) [[likely]] {
        FloatSetterAt(index)(atEnd ? slot.end0 : slot.start0 + (slot.end0 - slot.start0) * eased);
        return;
    }
    const Extras& extras = ExtrasAt(index);
    float v[4];
    if (slot.punch) {
        const float wave = PunchWave(eased, extras.vibrato, extras.elasticity);
        // For a punch, end holds the offset at full swing, not a final value.
        for (int i = 0; i < 4; ++i) v[i] = extras.start[i] + extras.end[i] * wave;
    } else {
        for (int i = 0; i < 4; ++i)
            v[i] = atEnd ? extras.end[i] : extras.start[i] + (extras.end[i] - extras.start[i]) * eased;
    }
    switch (slot.fieldKind) {
        case TweenFieldKind::None: break;
        case TweenFieldKind::Float: *static_cast<float*>(extras.field) = v[0]; return;
        case TweenFieldKind::Vector2: *static_cast<Vector2*>(extras.field) = Vector2{v[0], v[1]}; return;
        case TweenFieldKind::Vector3: *static_cast<Vector3*>(extras.field) = Vector3{v[0], v[1], v[2]}; return;
    }
    // Relies on Release having emptied the float setter: one left by an earlier tween in this slot
    // would be called in place of the wide setter.
    if (FloatSetterAt(index)) {  // a float setter with a punch
        FloatSetterAt(index)(v[0]);
        return;
    }
    const TweenSetter& setter = extras.wideSetter;
    switch (setter.index()) {
        case 0: std::get<0>(setter)(v[0]); break;
        case 1: std::get<1>(setter)(Vector2{v[0], v[1]}); break;
        case 2: std::get<2>(setter)(Vector3{v[0], v[1], v[2]}); break;
        case 3: std::get<3>(setter)(Vector4{v[0], v[1], v[2], v[3]}); break;
        case 4: std::get<4>(setter)(Color{v[0], v[1], v[2], v[3]}); break;
        default: break;
    }
}

// Jumps to the end value without running the completion callback. False means there is nothing to
// complete, because the target is gone or the getter killed the tween; CompleteNow then kills it.
bool TweenManager::Finish(std::uint32_t index) {
    Evict(index);
    if (TargetGone(index)) return false;
    EnsureStarted(index);
    if (At(index).state == State::Dead) return false;  // the getter killed it
    Slot& slot = At(index);
    Extras& extras = ExtrasAt(index);
    slot.elapsed = slot.length;
    // With 3 loops and 1 done, this answers 3. An endless tween has no total to fill up to and
    // keeps its count.
    if (extras.loops >= 0 && extras.loopsDone < extras.loops) extras.loopsDone = extras.loops;
    // Set before Apply, so that a setter which kills or restarts the tween has the last word on
    // its state.
    slot.state = State::Completed;
    Apply(index, 1);
    return true;
}

// Ends the tween for its handles and for activeCount_ at once, but leaves its callbacks alone,
// since one of them may be the code now running. A second call does nothing, so the count drops
// once.
void TweenManager::MarkDead(std::uint32_t index) {
    Evict(index);
    Slot& slot = At(index);
    if (slot.state == State::Free || slot.state == State::Dead) return;
    slot.state = State::Dead;
    ++ExtrasAt(index).generation;
    --activeCount_;
}

void TweenManager::ReleaseWhenSafe(std::uint32_t index) {
    if (callbackDepth_ == 0) {
        Release(index);
    } else {
        // An index may be queued here and yet be released by Update first, or be queued twice;
        // Release checks the state for that reason.
        deadLater_.push_back(index);
    }
}

void TweenManager::Release(std::uint32_t index) {
    Slot& slot = At(index);
    if (slot.state != State::Dead) return;  // already freed, or reused since
    slot.state = State::Free;
    slot.owner = nullptr;
    Extras& extras = ExtrasAt(index);
    FloatSetterAt(index) = nullptr;
    extras.wideSetter = {};
    extras.field = nullptr;
    extras.getter = nullptr;
    extras.onComplete = nullptr;
    extras.target.Reset();
    // Goes on the free list last: destroying the captures above can run code that starts a tween,
    // and it must not be given this slot half cleared.
    free_.push_back(index);
}

// Must run when nothing holds a reference into the main lists, as appending may reallocate them.
// The three lists grow together, since an index is looked up in each by that list's own size.
void TweenManager::Settle() {
    if (!pending_.empty()) {
        for (std::size_t k = 0; k < pending_.size(); ++k) {
            slots_.push_back(pending_[k]);
            extras_.push_back(std::move(pendingExtras_[k]));
            setters_.push_back(std::move(pendingSetters_[k]));
        }
        pending_.clear();
        pendingExtras_.clear();
        pendingSetters_.clear();
    }
    if (!deadLater_.empty()) {
        // Freeing drops callbacks, whose captures may kill tweens in turn.
        const std::vector<std::uint32_t> dead = std::exchange(deadLater_, {});
        for (const std::uint32_t index : dead) Release(index);
    }
}

void TweenManager::Kill(std::uint32_t index) {
    MarkDead(index);
    ReleaseWhenSafe(index);
}

// Runs the callback of a tween already in state Completed. An auto-killed one is marked dead
// first, so its handle answers as ended inside the callback; a kept one still answers as complete
// there.
void TweenManager::RunCompletion(std::uint32_t index) {
    const std::uint32_t generation = ExtrasAt(index).generation;
    const bool autoKill = At(index).autoKill;
    // Moved out: the callback may kill this tween or start others.
    std::function<void()> callback = std::move(ExtrasAt(index).onComplete);
    // A moved-from std::function is not sure to be empty, and the test below takes a filled one as
    // a callback newly set.
    ExtrasAt(index).onComplete = nullptr;
    if (autoKill) MarkDead(index);
    if (callback) {
        try {
            callback();
        } catch (...) {
            Report();
        }
    }
    if (!autoKill) {
        Extras& again = ExtrasAt(index);
        // A kept tween gets its callback back for the next run after a restart, unless the
        // callback killed the tween or set another in its place.
        if (again.generation == generation && At(index).state != State::Dead && !again.onComplete)
            again.onComplete = std::move(callback);
    }
    if (At(index).state == State::Dead) ReleaseWhenSafe(index);
}

void TweenManager::CompleteNow(std::uint32_t index, bool thenKill) {
    const CallbackScope scope(*this);
    Evict(index);
    // A kept tween that has already completed does not run its callback again; a completing kill
    // just ends it.
    if (At(index).state == State::Completed) {
        if (thenKill) Kill(index);
        return;
    }
    bool finished = false;
    try {
        finished = Finish(index);
    } catch (...) {
        Report();
    }
    if (!finished) {
        // Reached when the target is gone, the getter killed the tween, or a getter or setter
        // threw. The tween ends without its completion callback.
        Kill(index);
        return;
    }
    if (At(index).state != State::Completed) return;  // its setter killed or restarted it
    // Lets RunCompletion do the kill, in its order of marking dead first and calling back second.
    if (thenKill) At(index).autoKill = true;
    RunCompletion(index);
}

void TweenManager::Restart(std::uint32_t index) {
    const CallbackScope scope(*this);
    Evict(index);
    Slot& slot = At(index);
    Extras& extras = ExtrasAt(index);
    // A completed tween that was kept still counts in activeCount_, so the count does not change
    // here.
    slot.state = State::Running;
    slot.paused = false;
    // The delay runs again: 0.5 seconds puts the time at -0.5, and the first cycle begins at 0.
    slot.elapsed = -Time::Length(extras.delay);
    slot.skipPass = PassBeforeNow();
    extras.loopsDone = 0;
    // A started tween shows its start value at once, even with a delay ahead. One not yet started
    // has no start value to show.
    if (slot.started && !TargetGone(index)) {
        try {
            Apply(index, 0);
        } catch (...) {
            Report();
        }
    }
}

void TweenManager::SetDelay(std::uint32_t index, float seconds) {
    Extras& extras = ExtrasAt(index);
    extras.delay = seconds > 0 ? seconds : 0;
    // Before the start, the wait begins anew: a delay of 2 set after 1 second of waiting leaves 2
    // more. After it, the delay is only stored, for the next Restart.
    if (!At(index).started) At(index).elapsed = -Time::Length(extras.delay);
}

// Runs one pass. Lanes go first, so a tween that reaches its end there is put back in its slot in
// time for the loop below to finish it in the same frame.
void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    const CallbackScope scope(*this);
    ++pass_;
    steppedFrame_ = player_.FrameCount();
    updating_ = true;
    // Fixed for the pass. Tweens that callbacks add go to the pending lists, so slots_ does not
    // grow and the Slot references below stay valid.
    const auto count = static_cast<std::uint32_t>(slots_.size());
    lanePlace_.resize(count, 0);
    // With no lane in use (setter tweens only) the slots need no lane test: admissions during
    // the pass only take the slot being stepped.
    const bool anyInLane = StepLanes(scaledDelta);
    // Sized for this pass, and not reallocated while callbacks run.
    const std::uint32_t* const inLane = lanePlace_.data();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (anyInLane)
            while (i < count && inLane[i] != 0) ++i;  // stepped in their lanes
        if (i == count) break;
        Slot& slot = slots_[i];
        if (slot.state != State::Running) [[unlikely]] {
            if (slot.state == State::Dead) Release(i);
            continue;
        }
        // A paused tween keeps its time. The skipPass test covers tweens begun in this frame and
        // those a callback evicted after their lane had moved them.
        if (slot.paused || slot.skipPass == pass_) [[unlikely]]
            continue;
        if (slot.hasTarget && slot.owner->IsDestroyed()) [[unlikely]] {
            MarkDead(i);
            Release(i);
            continue;
        }
        slot.elapsed += slot.unscaled ? unscaledDelta : scaledDelta;
        // The delay ends by the same test as the length does below. Time beyond it counts: -0.01
        // plus a step of 0.016 starts the first cycle at 0.006.
        if (slot.elapsed < 0 && !Time::HasPassed(slot.elapsed, 0)) [[unlikely]]
            continue;  // its delay runs
        try {
            if (!slot.started) [[unlikely]] {
                EnsureStarted(i);
                if (slot.state != State::Running) continue;  // its getter killed it
            }
            if (!Time::HasPassed(slot.elapsed, slot.length)) [[likely]] {
                const float progress = static_cast<float>(slot.elapsed) * slot.inverseDuration;
                // The two single-float cases are written out to spare the common tweens the
                // general path through Apply.
                if (slot.plainFloat) [[likely]] {
                    const float eased = Easing::Evaluate(slot.ease, progress);
                    setters_[i](slot.start0 + (slot.end0 - slot.start0) * eased);
                } else if (slot.floatField) {
                    const float eased = Easing::Evaluate(slot.ease, progress);
                    *static_cast<float*>(extras_[i].field) = slot.start0 + (slot.end0 - slot.start0) * eased;
                    // From the next pass on its lane steps it. This first step had to be here,
                    // where the delay is waited out and the start value read. Lanes advance by
                    // scaled time alone, so unscaled tweens stay in their slots.
                    if (!slot.unscaled) Admit(i);
                } else {
                    Apply(i, progress);
                }
                continue;
            }
            Extras& extras = extras_[i];
            // Rises by one a pass, however long the frame. With length 1 and a time of 3.3, the
            // next cycle goes on from 0.3 and one loop is added.
            ++extras.loopsDone;
            if (extras.loops < 0 || extras.loopsDone < extras.loops) {
                // Restart: the time past the end carries into the next cycle.
                slot.elapsed = slot.length > 0 ? std::fmod(slot.elapsed - slot.length, slot.length) : 0;
                Apply(i, static_cast<float>(slot.elapsed) * slot.inverseDuration);
                continue;
            }
            slot.elapsed = slot.length;
            // Set before the last Apply for the same reason as in Finish; the check after the
            // catch block relies on it.
            slot.state = State::Completed;
            Apply(i, 1);
        } catch (...) {
            Report();
            continue;
        }
        if (slots_[i].state != State::Completed) continue;  // its setter killed or restarted it
        RunCompletion(i);
        // Can be freed directly in spite of the callback depth, as this tween's own callback has
        // returned by now.
        if (slots_[i].state == State::Dead) Release(i);
    }
    updating_ = false;
}

namespace {

// One lane's value pass, its ease fixed so that the curve is inlined and the loop vectorised.
// Time is summed in double, as the slots and the player's clock sum it.
template <int E>
void StepLane(double delta, std::size_t n, const double* elapsed, const float* inverseDuration, const float* start,
              const float* change, double* next, float* value) {
    // Values past the end are computed as well, which keeps the loop free of branches; StepLanes
    // does not write those to their fields.
    for (std::size_t k = 0; k < n; ++k) {
        const double e = elapsed[k] + delta;
        next[k] = e;
        value[k] =
            start[k] + change[k] * Easing::Evaluate(static_cast<Ease>(E), static_cast<float>(e) * inverseDuration[k]);
    }
}

using LaneStep = void (*)(double, std::size_t, const double*, const float*, const float*, const float*, double*,
                          float*);

template <int... E>
constexpr std::array<LaneStep, sizeof...(E)> LaneSteps(std::integer_sequence<int, E...>) {
    return {&StepLane<E>...};
}

// Indexed by the ease's number, as lanes_ is, so lanes_ must have no more entries than this table.
constexpr auto laneSteps = LaneSteps(std::make_integer_sequence<int, EaseCount>{});

}  // namespace

std::size_t TweenManager::LaneOf(Ease ease) {
    // An ease outside the list is stepped as linear, as Easing::Evaluate answers it.
    const auto index = static_cast<std::size_t>(ease);
    return index < static_cast<std::size_t>(EaseCount) ? index : static_cast<std::size_t>(Ease::Linear);
}

// Advances the laned tweens and writes their fields, and tells whether any are still in a lane. No
// callbacks run here, so the lanes change only through the removals below.
bool TweenManager::StepLanes(double delta) {
    bool anyLeft = false;
    // Owners are tested only after something was destroyed: otherwise the step touches no
    // owner but through its field.
    const bool ownersMayBeGone = player_.DestructionCount() != ownersTestedAt_;
    ownersTestedAt_ = player_.DestructionCount();
    for (std::size_t e = 0; e < lanes_.size(); ++e) {
        Lane& lane = lanes_[e];
        const std::size_t n = lane.slot.size();
        if (n == 0) continue;
        // Keeps the times from before this step, which a tween leaving its lane needs back.
        lane.previous.swap(lane.elapsed);
        lane.elapsed.resize(n);
        lane.value.resize(n);
        laneSteps[e](delta, n, lane.previous.data(), lane.inverseDuration.data(), lane.start.data(), lane.change.data(),
                     lane.elapsed.data(), lane.value.data());
        leaving_.clear();
        const double* const elapsed = lane.elapsed.data();
        const float* const value = lane.value.data();
        const double* const length = lane.length.data();
        const Object* const* const owner = lane.owner.data();
        float* const* const field = lane.field.data();
        for (std::size_t k = 0; k < n; ++k) {
            if (Time::HasPassed(elapsed[k], length[k]) || (ownersMayBeGone && owner[k]->IsDestroyed())) [[unlikely]] {
                leaving_.push_back(k);  // its slot's step ends it, this frame
                continue;
            }
            *field[k] = value[k];
        }
        // From the back, so that the places still to remove do not move.
        for (auto it = leaving_.rbegin(); it != leaving_.rend(); ++it) {
            const std::uint32_t index = lane.slot[*it];
            // Takes back this step so that the slot loop can add it once. With length 1, a time of
            // 0.95 and a step of 0.1, the lane reached 1.05; the slot gets 0.95, reaches 1.05
            // itself and ends there.
            slots_[index].elapsed = lane.previous[*it];
            RemoveFromLane(lane, *it);
            lanePlace_[index] = 0;
        }
        anyLeft = anyLeft || !lane.slot.empty();
    }
    return anyLeft;
}

// Expects a started, running tween with a scaled float field. The lane copies what it needs from
// the slot, so later changes to the slot have no effect until Evict.
void TweenManager::Admit(std::uint32_t index) {
    const Slot& slot = slots_[index];
    Lane& lane = lanes_[LaneOf(slot.ease)];
    lane.slot.push_back(index);
    lane.field.push_back(static_cast<float*>(extras_[index].field));
    lane.owner.push_back(slot.owner);
    lane.elapsed.push_back(slot.elapsed);
    lane.length.push_back(slot.length);
    lane.inverseDuration.push_back(slot.inverseDuration);
    lane.start.push_back(slot.start0);
    lane.change.push_back(slot.end0 - slot.start0);
    // The size after the push is the place plus one: the first tween in a lane stores 1.
    lanePlace_[index] = static_cast<std::uint32_t>(lane.slot.size());
}

// Returns a laned tween to its slot with its current time, and does nothing for others. Call it
// before changing the ease, which is how the lane is found.
void TweenManager::Evict(std::uint32_t index) {
    if (index >= lanePlace_.size() || lanePlace_[index] == 0) return;
    Lane& lane = lanes_[LaneOf(slots_[index].ease)];
    const std::size_t place = lanePlace_[index] - 1;
    slots_[index].elapsed = lane.elapsed[place];
    RemoveFromLane(lane, place);
    lanePlace_[index] = 0;
    // Its lane already advanced it this frame: the slot loop must not step it again.
    if (updating_) slots_[index].skipPass = pass_;
}

// Fills the gap with the last entry, so order in a lane is not kept. Of five tweens, removing
// place 1 moves place 4 there and stores 2 for it. The caller clears the removed tween's own
// lanePlace_. A column added in Admit must be moved and popped here too.
void TweenManager::RemoveFromLane(Lane& lane, std::size_t place) {
    const std::size_t last = lane.slot.size() - 1;
    if (place != last) {
        lane.slot[place] = lane.slot[last];
        lane.field[place] = lane.field[last];
        lane.owner[place] = lane.owner[last];
        lane.elapsed[place] = lane.elapsed[last];
        lane.length[place] = lane.length[last];
        lane.inverseDuration[place] = lane.inverseDuration[last];
        lane.start[place] = lane.start[last];
        lane.change[place] = lane.change[last];
        lanePlace_[lane.slot[place]] = static_cast<std::uint32_t>(place + 1);
    }
    lane.slot.pop_back();
    lane.field.pop_back();
    lane.owner.pop_back();
    lane.elapsed.pop_back();
    lane.length.pop_back();
    lane.inverseDuration.pop_back();
    lane.start.pop_back();
    lane.change.pop_back();
}

template <class Chosen>
int TweenManager::KillWhere(Chosen chosen, bool complete) {
    const CallbackScope scope(*this);
    // The tweens active now: completions may start others, which this call leaves running.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> victims;
    for (std::uint32_t i = 0; i < SlotCount(); ++i) {
        const State state = At(i).state;
        if ((state == State::Running || state == State::Completed) && chosen(i))
            victims.emplace_back(i, ExtrasAt(i).generation);
    }
    int killed = 0;
    for (const auto& [index, generation] : victims) {
        // The generation also guards against a slot freed and taken by a new tween meanwhile.
        // Tweens that an earlier completion ended are left out of the returned count.
        if (!IsLive(index, generation)) continue;  // an earlier completion killed it
        ++killed;
        if (complete) {
            CompleteNow(index, true);
        } else {
            Kill(index);
        }
    }
    return killed;
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    // Without this, null would match the tweens that have no target.
    if (target == nullptr) return 0;
    return KillWhere([&](std::uint32_t i) { return ExtrasAt(i).target.Raw() == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](std::uint32_t) { return true; }, complete);
}

// Paused tweens and those waiting for their delay count as tweening; completed ones that were kept
// do not.
bool TweenManager::IsTweening(const Object* target) const {
    if (target == nullptr) return false;
    for (std::uint32_t i = 0; i < SlotCount(); ++i)
        if (At(i).state == State::Running && ExtrasAt(i).target.Raw() == target) return true;
    return false;
}

}  // namespace Ostrel
