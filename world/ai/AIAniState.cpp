#include "world/ai/AIAniState.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "world/ai/AIPawn.h"

void AIAniState::Init(AIPawn& p) {
    owner = &p;
    animator = gameObject().GetComponent<engine::Animator>();
    curState = ERoleAnimeState::Idle;
    if (engine::Animator* a = animator.Get()) a->SetInteger(kState, static_cast<int>(ERoleAnimeState::Idle));
}

ERoleAnimeState AIAniState::Current() const {
    const engine::Animator* a = animator.Get();
    return a ? static_cast<ERoleAnimeState>(a->GetInteger(kState)) : curState;
}

void AIAniState::SetState(ERoleAnimeState aniState) {
    // Remembered even when it equals the present value: a Move then an Idle
    // in one frame must leave the pawn idle, not walking.
    curState = aniState;
    if (waiting || Current() == aniState) return;
    waiting = true;
    StartCoroutine(DelaySetState());
}

engine::Routine AIAniState::DelaySetState() {
    co_await engine::NextFrame{};
    waiting = false;
    if (engine::Animator* a = animator.Get()) a->SetInteger(kState, static_cast<int>(curState));
}
