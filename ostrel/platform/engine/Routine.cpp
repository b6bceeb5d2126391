/*
 * Runs coroutine routines for the current player, one step at a time. Start lists a shared state
 * and takes the first step at once; Step later resumes the states whose frame and time have come
 * and drops the ended ones. Stopping only clears the running flag, and Step or Clear then frees
 * the coroutine.
 */
#include <algorithm>

#include "ostrel/platform/engine/Time.h"
#include "ostrel/platform/engine/detail/EngineInternals.h"

namespace Ostrel {
namespace {

void ScheduleNext(RoutineState& state) {
    // The earliest resume is the next frame, even for a wait of zero seconds: begun in frame 100,
    // it ends in frame 101.
    state.resumeFrame = Time::FrameCount() + 1;
    state.resumeAt = state.routine.CurrentKind() == Routine::WaitKind::Seconds
                         ? Time::TimeSinceStart() + Time::Length(state.routine.CurrentSeconds())
                         : 0;
}

// Advances the routine by one step; false once it has ended, failed or was stopped.
bool Advance(RoutineState& state) {
    bool more = false;
    try {
        more = state.routine.MoveNext();
    } catch (...) {
        Player::ReportException(std::current_exception());
        more = false;
    }
    if (!more) state.running = false;
    // Tests the flag and not the result of MoveNext, since the body may have stopped its own
    // routine during the step.
    if (state.running) ScheduleNext(state);
    return state.running;
}
}  // namespace

bool RoutineHandle::IsRunning() const { return state_ && state_->running; }

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    Player& player = Player::Current();
    auto state = std::make_shared<RoutineState>();
    state->routine = std::move(routine);
    state->owner = &owner;
    // Listed before the first step, so that a StopAll made inside that step finds it.
    player.routines_.push_back(state);
    Advance(*state);
    return RoutineHandle(state);
}

void RoutineRunner::StopAll(const Component& owner) {
    Player* player = Player::CurrentOrNull();
    if (player == nullptr) return;
    for (const auto& state : player->routines_) {
        // The routine may be the one now executing, whose frame must not be destroyed, so only the
        // flag changes here.
        if (state->owner == &owner) state->running = false;
    }
}

void RoutineRunner::Step(Player& player) {
    // Steps may start routines and so grow the player's list; the loop walks a copy, and new
    // routines wait for the next pass.
    player.routineScratch_ = player.routines_;
    const long long frame = Time::FrameCount();
    const double now = Time::TimeSinceStart();
    for (const auto& state : player.routineScratch_) {
        if (!state->running || frame < state->resumeFrame) continue;
        if (state->routine.CurrentKind() == Routine::WaitKind::Seconds && !Time::HasPassed(now, state->resumeAt))
            continue;
        Advance(*state);
    }
    player.routineScratch_.clear();
    auto& list = player.routines_;
    for (auto& state : list) {
        // A handle may still share the state, so the coroutine frame is freed here and not with
        // the state.
        if (!state->running) state->routine = Routine{};
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return !s->running; }), list.end());
}

void RoutineRunner::Clear(Player& player) {
    for (auto& state : player.routines_) {
        state->running = false;
        state->routine = Routine{};
    }
    player.routines_.clear();
}

}  // namespace Ostrel
