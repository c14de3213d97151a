#pragma once

#include "engine/core/Component.h"

// The waiting spinner: turns 20 degrees every 0.1 seconds while shown.
class Waitting final : public engine::Component {
  public:
    static constexpr float TurnPeriod = 0.1f;
    static constexpr float TurnDegrees = 20.0f;

    void OnEnable() override;
    void OnDisable() override;

    static void RegisterType();

  private:
    void Turn();
};
