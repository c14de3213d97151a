/*
 * Entering the logo's state plays the start-up sound. Each later update checks whether the
 * animation has played through once, then sets a flag on the InitScene component of the animator's
 * parent object.
 */
#include "frontend/loading/LogoAnimeBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "frontend/sound/SoundManager.h"
#include "net/InitScene.h"

void LogoAnimeBehaviour::OnStateEnter(engine::Animator& /*animator*/,
                                      const engine::AnimatorStateInfo& /*state*/) {
    if (SoundManager* sound = SoundManager::Instance()) sound->UIPlay(ESound::InitScene);
}

void LogoAnimeBehaviour::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    if (state.normalizedTime < 1.0f || isAnimeDone) return;
    // Set before the lookup, so a missing InitScene is logged once and not on every following
    // frame; the lookup is not tried again.
    isAnimeDone = true;
    engine::Transform* parent = animator.transform().parent();
    InitScene* initScene = parent != nullptr ? parent->gameObject().GetComponent<InitScene>() : nullptr;
    if (initScene == nullptr) {
        engine::Log::Error("logo shown, but no InitScene on the logo's parent");
        return;
    }
    initScene->bLogoAnimeDone = true;
}

void LogoAnimeBehaviour::RegisterType() {
    engine::StateMachineBehaviourRegistry::Register<LogoAnimeBehaviour>("LogoAnimeBehaviour");
}
