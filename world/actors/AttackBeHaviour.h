#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Handle.h"

class HandProp;
class Role;

// On the attack clip's state: the weapon's trail and sound, back to idle at
// the end, and the hand swap put off during the attack.
class AttackBeHaviour final : public engine::StateMachineBehaviour {
  public:
    float trailEffectTime = 0.0f;
    bool attackDone = false;
    bool trailEffectDone = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    // A state left without an update after its end, or cut short, still
    // hides the trail and carries out the swap.
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

  private:
    engine::Handle<Role> role;
    engine::Handle<HandProp> handPropSword;
};
