/*
 * Draws random birth points and directions for each emitter shape, in the emitter's own frame.
 * SampleShape picks the sampler by type; sizes are clamped or made positive on the way, so the
 * shape itself is never changed.
 */
#include "engine/particles/ParticleShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace engine {
namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

void SampleCone(const ParticleShape& s, Vector3& position, Vector3& direction) {
    const float angle = glm::radians(std::clamp(s.angle, 0.0f, 90.0f));
    const float radius = std::max(0.0f, s.radius);
    const float phi = Random::Value() * kTurn;
    // Uniform over the disc; the farther out, the more the particle leans
    // out, so the edge of the disc runs along the cone's side.
    const float out = std::sqrt(Random::Value());
    // Without a disc there is no distance to lean by, so the lean is drawn evenly instead. With
    // radius 2, angle 30 and out 0.5, a particle starts 1 from the centre and leans 15 degrees.
    const float lean = radius > 0.0f ? out * angle : angle * Random::Value();
    const Vector3 across(std::cos(phi), std::sin(phi), 0.0f);
    position = across * (radius * out);
    direction = across * std::sin(lean) + Vector3(0.0f, 0.0f, std::cos(lean));
}

void SampleSphere(const ParticleShape& s, Vector3& position, Vector3& direction) {
    // An even draw of z covers the sphere's surface evenly; drawing the polar angle evenly would
    // crowd the poles.
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Value() * kTurn;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    direction = Vector3(ring * std::cos(phi), ring * std::sin(phi), z);
    // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half the
    // radius.
    position = direction * (std::max(0.0f, s.radius) * std::cbrt(Random::Value()));
}

void SampleBox(const ParticleShape& s, Vector3& position, Vector3& direction) {
    // The absolute value keeps each range in order when a size is negative.
    const Vector3 half = glm::abs(s.boxSize) * 0.5f;
    position = Vector3(Random::Range(-half.x, half.x), Random::Range(-half.y, half.y),
                       Random::Range(-half.z, half.z));
    direction = Vector3(0.0f, 0.0f, 1.0f);
}

}  // namespace

void SampleShape(const ParticleShape& shape, Vector3& position, Vector3& direction) {
    switch (shape.type) {
        case ParticleShapeType::Sphere:
            SampleSphere(shape, position, direction);
            return;
        case ParticleShapeType::Box:
            SampleBox(shape, position, direction);
            return;
        case ParticleShapeType::Cone:
            break;
    }
    SampleCone(shape, position, direction);
}

}  // namespace engine
