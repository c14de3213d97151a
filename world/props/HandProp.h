#pragma once

#include "engine/core/Component.h"

// The component of every in-hand model.
class HandProp : public engine::Component {
  public:
    virtual void EffectInUse() {}
    virtual void StopEffect() {}

    static void RegisterType();
};
