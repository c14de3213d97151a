#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// A visible box: model matrix of its object, box size, colours.
struct RenderBox {
    InstanceId renderer = 0;
    glm::mat4 model{1.0f};
    Vector3 size{1.0f};
    Color color;
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
};

struct RenderTrail {
    InstanceId renderer = 0;
    std::vector<Vector3> points;  // oldest first
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor;
    Color endColor;
};

struct RenderParticle {
    // Drawn this many pixels across when the particle has no size of its own.
    static constexpr float kDotPixels = 4.0f;

    Vector3 position{0.0f};
    Color color;
    float size = 0.0f;  // world units across; 0: a dot of kDotPixels
};

struct RenderParticles {
    InstanceId system = 0;
    std::vector<RenderParticle> particles;
    bool additive = true;  // else alpha-blended, far to near
};

// Everything one frame would draw, as plain data.
struct RenderFrame {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    Color background;
    std::vector<RenderBox> boxes;
    std::vector<RenderTrail> trails;
    std::vector<RenderParticles> particles;
};

}  // namespace engine
