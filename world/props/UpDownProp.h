#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "world/props/Prop.h"

// A prop that bobs up and down; one the registry made falls out of the bag first.
class UpDownProp : public Prop {
  public:
    // One fixed step per call: a half-period of six calls (0.6 s), whatever the frame rate.
    static constexpr float kBobStep = 0.18f;
    static constexpr float kBobPeriod = 0.1f;
    static constexpr float kFirstBob = 1.0f;
    static constexpr float kFallPoll = 0.1f;

    void Awake() override { Init(); }
    void Start() override;
    void UpDownAnime();

    bool IsUp() const { return isUp; }

  private:
    engine::Routine StartRoutine();

    engine::Vector3 topPosition{0.0f};
    engine::Vector3 bottomPosition{0.0f};
    float yOffset = 3.0f;
    bool isUp = true;
    float passTime = 0.0f;
};
