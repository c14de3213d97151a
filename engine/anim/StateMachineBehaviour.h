#pragma once

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

class Animator;

// Game logic attached to one state of an animator controller; each animator
// has its own instances, with the fields the asset gives for that state.
// Hooks run in the animate phase. Reach the object through
// animator.gameObject().
class StateMachineBehaviour {
  public:
    StateMachineBehaviour() = default;
    virtual ~StateMachineBehaviour() = default;
    StateMachineBehaviour(const StateMachineBehaviour&) = delete;
    StateMachineBehaviour& operator=(const StateMachineBehaviour&) = delete;

    // The state became the playing (or transition target) state.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // Each animator update while the state plays or transitions out.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // The state stopped playing.
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace engine
