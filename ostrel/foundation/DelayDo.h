#pragma once

#include <functional>

#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/platform/engine/Routine.h"

namespace Game {

// Runs an action once after a delay in seconds of scaled time. Each pending call is a
// routine on the service's own scene object ([DelayDo] when no scene carries one), so
// destroying that object drops every pending call unrun.
class DelayDo : public OstrelSingleton<DelayDo> {
    OSTREL_OBJECT(DelayDo, OstrelSingleton<DelayDo>)

public:
    DelayDo() = default;

    // Starts the wait and answers its handle at once; the action never runs inside Do,
    // even for a zero or negative delay. Once the service has been destroyed nothing is
    // started and the handle is empty.
    static Ostrel::RoutineHandle Do(std::function<void()> _action, float _delayTime);
    // Cancels one pending call; an empty or finished handle is ignored.
    static void Stop(const Ostrel::RoutineHandle& _tarCor);
    // Cancels every pending call (and every other routine of the service's component).
    static void StopAllDelay();

protected:
    void OnInit() override {}

private:
    static Ostrel::Routine Pending(std::function<void()> _action, float _t);
};

}  // namespace Game
