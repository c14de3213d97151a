#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "world/effects/ParticleEffect.h"

// A sword rises above its owner and turns over, then its effect plays.
class SwordTactics : public ParticleEffect {
  public:
    // One fixed step per call from the effect's own figures (a step of
    // 1/20 s): the turn ends at the fourth call, the rise at the seventh.
    static constexpr float kStepPeriod = 0.05f;
    static constexpr float kTurnStep = 0.25f;
    static constexpr float kRiseStep = 0.15f;
    // The height of a pawn when the effect has no owner to ask.
    static constexpr float kFallbackPawnHeight = 16.0f;

    engine::Handle<engine::GameObject> sword;
    engine::Handle<engine::ParticleSystem> effect;

    void Play() override;
    void StartAnime();
    float MoveToHeight() const { return moveToHeight; }

  private:
    void SwordIsUp();

    float moveToHeight = 0.0f;
    engine::Quaternion old{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quaternion target{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 oldPos{0.0f};
    engine::Vector3 targetPos{0.0f};
    float rotaionPassTime = 0.0f;
    float moveUpPassTime = 0.0f;
};
