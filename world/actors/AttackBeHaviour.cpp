/*
 * Follows one playing of the attack clip: entering looks up the role and the prop in its hand and
 * starts the prop's effect, updates stop that effect at trailEffectTime and force idle at the end,
 * and leaving does whatever is still open. The two flags carry the progress between these calls,
 * so they are reset on each entry.
 */
#include "world/actors/AttackBeHaviour.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/GameObject.h"
#include "world/actors/Role.h"
#include "world/props/HandProp.h"
#include "world/props/HandPropManager.h"

void AttackBeHaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    attackDone = false;
    trailEffectDone = false;
    // The end of the clip is tested first, so a time of 1 or more would not be reached during it;
    // at 0 the effect stops on the first update past the start.
    if (trailEffectTime >= 1.0f) trailEffectTime = 0.0f;
    role = animator.gameObject().GetComponent<Role>();
    handPropSword = nullptr;
    if (Role* r = role.Get(); r && r->HandPropMng() && r->HandPropMng()->HasHandProp()) {
        handPropSword = r->HandPropMng()->CurrentHandPropComp();
        if (auto* prop = handPropSword.Get()) prop->EffectInUse();
    }
}

void AttackBeHaviour::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    Role* r = role.Get();
    RoleState* anime = r ? r->AnimeState() : nullptr;
    if (anime == nullptr) return;
    if (attackDone) {
        // Checked again so that another action begun since is not overwritten with idle.
        if (animator.GetInteger(RoleState::kOpState) == static_cast<int>(ERoleAnimeState::Attack))
            anime->ForceIdle();
        if (HandPropManager* hand = r->HandPropMng()) hand->DestroySignHandProp();
    } else if (state.normalizedTime >= 1.0f) {
        attackDone = true;
        anime->ForceIdle();
    } else if (state.normalizedTime > trailEffectTime && !trailEffectDone) {
        trailEffectDone = true;
        if (auto* prop = handPropSword.Get()) prop->StopEffect();
    }
}

void AttackBeHaviour::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&) {
    // Left after its end without an update, or cut short by another clip:
    // the trail goes and a waiting swap is carried out all the same.
    if (!trailEffectDone) {
        trailEffectDone = true;
        if (auto* prop = handPropSword.Get()) prop->StopEffect();
    }
    Role* r = role.Get();
    if (r == nullptr) return;
    if (HandPropManager* hand = r->HandPropMng()) hand->DestroySignHandProp();
}
