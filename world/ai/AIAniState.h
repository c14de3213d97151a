#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "world/actors/ERoleAnimeState.h"

namespace engine {
class Animator;
}
class AIPawn;

// Drives a pawn's animator through its integer "State"; a change lands one
// frame after it is asked for, and the latest request of a frame wins.
class AIAniState final : public engine::Component {
  public:
    static constexpr const char* kState = "State";

    void Init(AIPawn& p);
    void SetState(ERoleAnimeState aniState);
    // "State" as the animator holds it; Idle without an animator.
    ERoleAnimeState Current() const;

  private:
    engine::Routine DelaySetState();

    ERoleAnimeState curState = ERoleAnimeState::Idle;
    engine::Handle<engine::Animator> animator;
    engine::Handle<AIPawn> owner;
    bool waiting = false;
};
