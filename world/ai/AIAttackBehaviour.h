#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Handle.h"

class Pawn;

// On a pawn's attack state: once its clip has played, back to Idle2.
class AIAttackBehaviour final : public engine::StateMachineBehaviour {
  public:
    bool bAttackDone = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

  private:
    engine::Handle<Pawn> owner;
};
