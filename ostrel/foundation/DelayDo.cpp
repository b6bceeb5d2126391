/*
 * Runs delayed actions as routines on the singleton component; the static calls fetch the instance
 * first and do nothing without one.
 */
#include "ostrel/foundation/DelayDo.h"

#include <utility>

namespace Game {

OSTREL_REGISTER_TYPE(DelayDo);

Ostrel::RoutineHandle DelayDo::Do(std::function<void()> _action, float _delayTime) {
    const auto& service = Instance();
    if (!service) return {};
    return service->StartRoutine(Pending(std::move(_action), _delayTime));
}

void DelayDo::Stop(const Ostrel::RoutineHandle& _tarCor) {
    if (!_tarCor) return;
    if (const auto& service = Instance()) service->StopRoutine(_tarCor);
}

void DelayDo::StopAllDelay() {
    if (const auto& service = Instance()) service->StopAllRoutines();
}

// Takes its arguments by value because the routine outlives the call to Do.
Ostrel::Routine DelayDo::Pending(std::function<void()> _action, float _t) {
    co_yield Ostrel::WaitForSeconds{_t};
    if (_action) _action();
}

}  // namespace Game
