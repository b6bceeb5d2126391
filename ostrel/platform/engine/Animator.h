#pragma once

#include <string>
#include <vector>

#include "ostrel/platform/engine/Component.h"

namespace Ostrel {

// Plays named states of an animation controller. The states come from the template; nothing
// is animated here: the animator records which state plays on which layer, and moves its
// normalised time on by the frame time over the state length while it is enabled.
class Animator : public Component {
    OSTREL_OBJECT(Animator, Component)

public:
    Animator() = default;

    // Starts a state from a normalised time; an unknown state logs a warning and changes nothing.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    bool HasState(const std::string& stateName) const;

    // The state last played ("" before any), its layer and its normalised time now.
    const std::string& CurrentState() const { return currentState_; }
    int CurrentLayer() const { return currentLayer_; }
    float NormalizedTime() const { return normalizedTime_; }
    int PlayCount() const { return playCount_; }

    std::vector<std::string> states;
    float stateLength = 1;  // seconds per state cycle
    float speed = 1;

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnFrame() override;

private:
    std::string currentState_;
    int currentLayer_ = 0;
    float normalizedTime_ = 0;
    int playCount_ = 0;
};

}  // namespace Ostrel
