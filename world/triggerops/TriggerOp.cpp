/*
 * Turns state numbers into the opening and closing of a box, shown through the animator's "IsOpen"
 * flag. OpTrigger and BeTrigger both go through Apply, which calls the virtual Open or Close, so a
 * derived box can change either without repeating the state check.
 */
#include "world/triggerops/TriggerOp.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frontend/sound/SoundManager.h"

void TriggerOp::Awake() {
    TargetType = protoPB::TriggerOp;
    TargetInit();
    anime = engine::Handle<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void TriggerOp::Apply(int state, bool openOnNonZero) {
    if (state == curState) return;
    if ((state != 0) == openOnNonZero) {
        Open();
    } else {
        Close();
    }
    // Stored last, so Open and Close still see the previous state. With openOnNonZero true, going
    // from 1 to 2 calls Open again.
    curState = state;
}

void TriggerOp::OpTrigger(int state) {
    Apply(state, true);
}

void TriggerOp::BeTrigger(int state) {
    Apply(state, true);
}

void TriggerOp::Open() {
    engine::Animator* a = anime.Get();
    // Without an animator the sound is skipped too.
    if (a == nullptr) return;
    a->SetBool("IsOpen", true);
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->Play(ESound::OpenBox, transform().position());
}

void TriggerOp::Close() {
    if (engine::Animator* a = anime.Get()) a->SetBool("IsOpen", false);
}

void TriggerOp::RegisterType() {
    engine::ComponentRegistry::Register<TriggerOp>(
        "TriggerOp", [](engine::FieldBinder<TriggerOp>& b) { BindTriggerOpFields(b); });
}
