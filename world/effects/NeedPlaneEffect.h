#pragma once

#include "engine/core/Handle.h"
#include "world/effects/ParticleEffect.h"

// An effect whose system always lies on the match's ground.
class NeedPlaneEffect : public ParticleEffect {
  public:
    engine::Handle<engine::ParticleSystem> effect;

    void Play() override;
};
