#pragma once

#include "world/props/Prop.h"

// A gold piece: turns about the vertical axis while it lies on the map.
class Gold : public Prop {
  public:
    // Height above the ground of props a prop use drops.
    static constexpr int positionHeight = 6;
    static constexpr float kFirstTurn = 1.0f;
    static constexpr float kTurnPeriod = 0.1f;

    float rotationSpeed = 15.0f;

    void Start() override;
    void Rotaion();
};
