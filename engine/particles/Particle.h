#pragma once

#include "engine/core/Math.h"

namespace engine {

// One live particle, in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startLifetime = 1.0f;
    // Seconds left; a negative value written back kills the particle.
    float remainingLifetime = 1.0f;
    Color color{1.0f, 0.9f, 0.59f, 1.0f};
    // World units across; 0 draws a small dot of a few pixels.
    float size = 0.0f;
};

}  // namespace engine
