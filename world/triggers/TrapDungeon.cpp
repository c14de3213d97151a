/*
 * Adds an animator flag and a sound to the base plate's state change. The inherited Triggered and
 * UnTrigger still record the state and drive the doors.
 */
#include "world/triggers/TrapDungeon.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

void TrapDungeon::Start() {
    ani = engine::Handle<engine::Animator>(gameObject().GetComponent<engine::Animator>());
    if (engine::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
}

void TrapDungeon::DoTriggerEffect(int state) {
    // Triggered and UnTrigger below update curState, so a repeated state stops here and neither
    // restarts the sound nor shifts the plate again.
    if (state == curState) return;
    if (state == protoPB::ESOnTrigger) {
        if (engine::Animator* a = ani.Get()) a->SetBool("IsOpen", true);
        if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->Play();
        Triggered();
    } else if (state == protoPB::ESExitTrigger) {
        if (engine::Animator* a = ani.Get()) a->SetBool("IsOpen", false);
        UnTrigger();
    }
}

void TrapDungeon::RegisterType() {
    engine::ComponentRegistry::Register<TrapDungeon>("TrapDungeon", [](engine::FieldBinder<TrapDungeon>& b) {
        BindTriggerFields(b);
        b.Field("boxCollider", &TrapDungeon::boxCollider);
    });
}
