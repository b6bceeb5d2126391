#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class ParticleSystemRenderer;

// An effect that plays for a while; nothing is simulated beyond whether it is playing. Its
// drawing settings live on the ParticleSystemRenderer of the same object.
class ParticleSystem : public Component {
    OSTREL_OBJECT(ParticleSystem, Component)

public:
    ParticleSystem() = default;

    // Starts again from the beginning, also while playing.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds of scaled time since the last Play.
    float PlayTime() const { return time_; }
    Ref<ParticleSystemRenderer> GetRenderer() const;

    // Seconds one cycle lasts; a looping effect plays until stopped.
    float duration = 1;
    bool loop = false;
    bool playOnEnable = false;

    void Reflect(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace Ostrel
