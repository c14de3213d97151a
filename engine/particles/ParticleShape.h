#pragma once

#include "engine/core/Math.h"

namespace engine {

// Where particles are born, in the emitter's own frame (forward is +z).
enum class ParticleShapeType {
    // From a disc of `radius` across forward, each leaving up to `angle`
    // degrees off forward, so together they fill a cone (truncated by the
    // disc) of that half-angle.
    Cone,
    // Inside a ball of `radius`, each leaving straight outwards.
    Sphere,
    // Inside a box of `boxSize` centred on the emitter, all along forward.
    Box,
};

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float angle = 0.0f;  // degrees, 0 to 90
    float radius = 0.0f;
    Vector3 boxSize{1.0f};
};

// A random birth point and unit direction in the emitter's frame.
void SampleShape(const ParticleShape& shape, Vector3& position, Vector3& direction);

}  // namespace engine
