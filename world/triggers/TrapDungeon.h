#pragma once

#include "engine/core/Handle.h"
#include "world/triggers/Trigger.h"

namespace engine {
class Animator;
class BoxCollider;
}  // namespace engine

// A plate whose floor opens: the animator's "IsOpen" shows it, its own sound goes with it.
class TrapDungeon final : public Trigger {
  public:
    engine::Handle<engine::BoxCollider> boxCollider;

    void Start() override;
    using Trigger::DoTriggerEffect;
    void DoTriggerEffect(int state) override;
    static void RegisterType();

  private:
    engine::Handle<engine::Animator> ani;
};
