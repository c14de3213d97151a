#pragma once

#include "world/decor/SplineDecorator.h"

// A chain along the spline: links spread evenly from its start to its end,
// every second one turned across its neighbours.
class SplineDecoratorChain : public SplineDecorator {
  public:
    void Init() override;
};
