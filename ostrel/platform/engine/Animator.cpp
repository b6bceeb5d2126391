#include "ostrel/platform/engine/Animator.h"

#include <algorithm>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Time.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Animator);

bool Animator::HasState(const std::string& stateName) const {
    return std::find(states.begin(), states.end(), stateName) != states.end();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!HasState(stateName)) {
        Log::Warning("Animator.GotoState: State could not be found: " + stateName + " (" + ToString() + ")");
        return;
    }
    currentState_ = stateName;
    currentLayer_ = layer < 0 ? 0 : layer;
    normalizedTime_ = normalizedTime;
    ++playCount_;
}

void Animator::OnFrame() {
    if (currentState_.empty() || stateLength <= 0) return;
    normalizedTime_ += Time::DeltaTime() * speed / stateLength;
}

void Animator::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("states", states);
    visitor.Field("stateLength", stateLength);
    visitor.Field("speed", speed);
}

}  // namespace Ostrel
