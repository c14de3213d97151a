#pragma once

#include "engine/anim/StateMachineBehaviour.h"

// On the logo's animation state: plays the start-up sound and tells the
// entry scene, once, that the logo has been shown.
class LogoAnimeBehaviour final : public engine::StateMachineBehaviour {
  public:
    bool isAnimeDone = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

    static void RegisterType();
};
