#pragma once

#include "engine/anim/StateMachineBehaviour.h"

// On the operate clip's state: back to idle once the clip has played.
class OpBehaviour final : public engine::StateMachineBehaviour {
  public:
    bool opDone = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};
