#pragma once

#include "engine/core/Math.h"

namespace engine {

// One live particle. ParticleSystem::GetParticles hands them out in world
// space whatever the system's simulation space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startLifetime = 1.0f;
    // Seconds left; a negative value written back kills the particle.
    float remainingLifetime = 1.0f;
    // Drawn colour and size: the start values times the curves over life.
    Color startColor{};
    Color color{};
    float startSize = 1.0f;
    float size = 1.0f;
    // Degrees about the camera's view axis, and their change per second.
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
};

}  // namespace engine
