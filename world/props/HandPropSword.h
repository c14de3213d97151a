#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "world/props/HandProp.h"

namespace engine {
class AudioSource;
}

// A blade in hand: a trail and a sound while it strikes.
class HandPropSword final : public HandProp {
  public:
    void Start() override;
    void EffectInUse() override;
    void StopEffect() override;
    bool TrailShown() const;

    static void RegisterType();

  private:
    void FindParts();

    engine::Handle<engine::GameObject> TrailObj;
    engine::Handle<engine::AudioSource> attackSound;
    bool found = false;
};
