/*
 * Pulls live particles towards a target on each fixed step by copying them out of the system,
 * moving them and writing them back.
 */
#include "world/effects/AttackEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"

void AttackEffect::SetTarget(engine::GameObject* t, float width) {
    target = t;
    targetWidth = width;
}

void AttackEffect::Start() {
    mParticleSystem = GetComponent<engine::ParticleSystem>();
    if (const auto* system = mParticleSystem.Get())
        particles.reserve(static_cast<std::size_t>(system->maxParticles));
}

void AttackEffect::FixedUpdate() {
    engine::ParticleSystem* system = mParticleSystem.Get();
    const engine::GameObject* goal = target.Get();
    // Nobody to home in on yet: the particles fly as emitted.
    if (system == nullptr || goal == nullptr) return;
    const engine::Vector3 to = goal->transform().position();
    // Distance covered per fixed step: a start speed of 5 and a step of 0.02 s give 0.1.
    const float step = system->startSpeed * engine::Time::fixedDeltaTime();
    const int n = system->GetParticles(particles);
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = particles[static_cast<std::size_t>(i)];
        p.position += engine::Normalize(to - p.position) * step;
        // Arrival is tested after the move. The negative lifetime is set on a copy and reaches the
        // system only through SetParticles.
        if (engine::Distance(p.position, to) < targetWidth) p.remainingLifetime = -1.0f;
    }
    system->SetParticles(particles, n);
}
