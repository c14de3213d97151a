#pragma once

#include "engine/core/Handle.h"
#include "world/actors/ERoleAnimeState.h"

namespace engine {
class Animator;
}
class Role;

// Drives a role's animator: "OpState" for one-shot actions, "IsMove" for
// walking; starts and stops the walking sound.
class RoleState {
  public:
    static constexpr const char* kOpState = "OpState";
    static constexpr const char* kIsMove = "IsMove";

    RoleState(Role& owner, engine::Animator* animator);

    // Always true.
    bool SetState(ERoleAnimeState state);
    void ForceIdle();
    // "OpState" as the animator holds it; Idle without an animator.
    ERoleAnimeState CurState() const;
    bool IsMoving() const { return bMove; }

  private:
    ERoleAnimeState curState = ERoleAnimeState::Idle;
    engine::Handle<engine::Animator> animator;
    Role* owner;
    bool bMove = false;
};
