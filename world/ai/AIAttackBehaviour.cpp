/*
 * Sends a pawn from its attack clip to Idle2 once per entry into the state; entering clears the
 * flag and looks the Pawn up again.
 */
#include "world/ai/AIAttackBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/GameObject.h"
#include "world/actors/ERoleAnimeState.h"
#include "world/actors/Pawn.h"

void AIAttackBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    bAttackDone = false;
    owner = animator.gameObject().GetComponent<Pawn>();
}

void AIAttackBehaviour::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& state) {
    // At 0.98 nothing happens and at 1.02 the request goes out; the flag then stops repeats while
    // the animator is still in this state.
    if (bAttackDone || state.normalizedTime < 1.0f) return;
    bAttackDone = true;
    if (Pawn* pawn = owner.Get()) pawn->SetAniState(static_cast<int>(ERoleAnimeState::Idle2));
}
