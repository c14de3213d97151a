/*
 * Starts an effect copy's particle system and schedules the copy's removal; a looping one stays
 * until other code destroys it.
 */
#include "world/effects/EffectPlay.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"

void EffectPlay::PlayAndExpire(engine::GameObject& effect) {
    auto* system = effect.GetComponentInChildren<engine::ParticleSystem>(true);
    if (system == nullptr) {
        engine::Object::Destroy(effect);
        return;
    }
    system->Play();
    if (!system->loop) engine::Object::Destroy(effect, system->duration);
}
