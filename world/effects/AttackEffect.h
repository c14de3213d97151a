#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/particles/Particle.h"

namespace engine {
class ParticleSystem;
}

// Makes the particles of its object's system home in on a target.
class AttackEffect : public engine::Component {
  public:
    float targetWidth = 1.0f;

    void SetTarget(engine::GameObject* t, float width);
    void Start() override;
    void FixedUpdate() override;

  private:
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::ParticleSystem> mParticleSystem;
    std::vector<engine::Particle> particles;
};
