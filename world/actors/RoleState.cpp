/*
 * Splits a role's animation into two independent animator channels: actions go into an integer,
 * walking into a bool that also switches the walking sound. Because neither channel touches the
 * other, an action can run during a walk; CurState reports the action side and IsMoving the walk.
 */
#include "world/actors/RoleState.h"

#include "engine/anim/Animator.h"
#include "world/actors/Role.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/movement/MoveComponent.h"

RoleState::RoleState(Role& o, engine::Animator* a) : animator(a), owner(&o) {}

bool RoleState::SetState(ERoleAnimeState state) {
    if (static_cast<int>(state) >= 10) {
        curState = state;
        if (auto* a = animator.Get()) a->SetInteger(kOpState, static_cast<int>(state));
        return true;
    }
    RoleWalkSoundComp* sound = owner->WalkSoundComp.Get();
    if (state == ERoleAnimeState::Idle) {
        if (auto* a = animator.Get()) a->SetBool(kIsMove, false);
        bMove = false;
        if (sound) sound->StopWalkSound();
    } else if (state == ERoleAnimeState::Move) {
        if (auto* a = animator.Get()) a->SetBool(kIsMove, true);
        bMove = true;
        if (sound) sound->StartWalkSound(owner->GetMoveComp() ? owner->GetMoveComp()->MoveSpeed() : 0.0f);
    }
    return true;
}

// SetState(Idle) ends only the walk, so the action integer is reset here first; otherwise the last
// action would stay in it.
void RoleState::ForceIdle() {
    curState = ERoleAnimeState::Idle;
    if (auto* a = animator.Get()) a->SetInteger(kOpState, static_cast<int>(ERoleAnimeState::Idle));
    SetState(ERoleAnimeState::Idle);
}

ERoleAnimeState RoleState::CurState() const {
    if (auto* a = animator.Get()) return static_cast<ERoleAnimeState>(a->GetInteger(kOpState));
    return curState;
}
