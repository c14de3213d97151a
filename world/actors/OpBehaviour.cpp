/*
 * Sends the role back to idle when the operate clip has played through, and repeats that on later
 * updates while the animator still asks for the clip.
 */
#include "world/actors/OpBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/GameObject.h"
#include "world/actors/Role.h"

void OpBehaviour::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&) {
    opDone = false;
}

void OpBehaviour::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    Role* role = animator.gameObject().GetComponent<Role>();
    RoleState* anime = role ? role->AnimeState() : nullptr;
    if (anime == nullptr) return;
    if (opDone) {
        // Another value means a new action has begun, which must not be cut off.
        if (animator.GetInteger(RoleState::kOpState) == static_cast<int>(ERoleAnimeState::Operate))
            anime->ForceIdle();
    } else if (state.normalizedTime >= 1.0f) {
        opDone = true;
        anime->ForceIdle();
    }
}
