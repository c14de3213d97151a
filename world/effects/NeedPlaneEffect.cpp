/*
 * Puts the ground plane in place before base playback, once EnsureInit has sought the scene.
 */
#include "world/effects/NeedPlaneEffect.h"

#include "engine/particles/ParticleSystem.h"

void NeedPlaneEffect::Play() {
    EnsureInit();
    if (engine::ParticleSystem* system = effect.Get()) LayOnGround(*system, true);
    ParticleEffect::Play();
}
