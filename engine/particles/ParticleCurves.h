#pragma once

#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace engine {

// A colour at a share of the particle's life (0 born, 1 dying).
struct ColorKey {
    float time = 0.0f;
    Color color{};
};

// A size factor at a share of the particle's life.
struct SizeKey {
    float time = 0.0f;
    float size = 1.0f;
};

// A value drawn at random between min and max (both included).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    float Pick() const;
};

// Particles emitted at once when the cycle reaches time (seconds into it).
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// Linear between keys, held before the first and after the last; keys are
// taken in the order of their times. No keys: white, and factor 1.
Color Evaluate(const std::vector<ColorKey>& keys, float t);
float Evaluate(const std::vector<SizeKey>& keys, float t);

// Layouts: {"time": 0.5, "color": [1, 0.5, 0, 1]}, {"time": 1, "size": 0.2},
// a range as a number or [min, max], {"time": 0, "count": 30}.
template <>
struct FieldCodec<ColorKey> {
    static void Read(const nlohmann::json& j, ColorKey& out, const RefResolver&);
};
template <>
struct FieldCodec<SizeKey> {
    static void Read(const nlohmann::json& j, SizeKey& out, const RefResolver&);
};
template <>
struct FieldCodec<ParticleRange> {
    static void Read(const nlohmann::json& j, ParticleRange& out, const RefResolver&);
};
template <>
struct FieldCodec<ParticleBurst> {
    static void Read(const nlohmann::json& j, ParticleBurst& out, const RefResolver&);
};

}  // namespace engine
