/*
 * Keeps a play flag and a clock that OnFrame advances by scaled frame time. Enabling may start it;
 * disabling or, without looping, reaching the duration stops it.
 */
#include "ostrel/platform/engine/ParticleSystem.h"

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/ParticleSystemRenderer.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(ParticleSystem);

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

Ref<ParticleSystemRenderer> ParticleSystem::GetRenderer() const { return GetComponent<ParticleSystemRenderer>(); }

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

// A hidden effect shows nothing, so it does not resume when shown again.
void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::OnFrame() {
    if (!playing_) return;
    time_ += Time::DeltaTime();
    // With duration 1 and steps of 0.25, the fourth step reaches 1 and ends play. A looping
    // effect's time runs on past duration instead of wrapping.
    if (!loop && time_ >= duration) playing_ = false;
}

void ParticleSystem::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("duration", duration);
    visitor.Field("loop", loop);
    visitor.Field("playOnEnable", playOnEnable);
}

}  // namespace Ostrel
