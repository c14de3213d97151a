#pragma once

#include "world/props/Prop.h"

// A prop that stands still.
class PropStatic : public Prop {
  public:
    void Awake() override { TargetInit(); }
};
