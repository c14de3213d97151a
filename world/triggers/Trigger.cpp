/*
 * Contacts and movement are separate paths here. Enter and exit callbacks only send an operation
 * through SendContact, while DoTriggerEffect applies a received state by calling Triggered or
 * UnTrigger. Those two share curState, which both filters entries and rejects repeated states.
 */
#include "world/triggers/Trigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "frontend/sound/SoundManager.h"
#include "net/Client.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/triggerops/DungeonDoor.h"

void Trigger::Awake() {
    TargetType = protoPB::Trigger;
    // Starting as released means an initial ESExitTrigger is ignored instead of lifting the plate
    // above its resting place.
    curState = protoPB::ESExitTrigger;
    TargetInit();
}

void Trigger::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    // Entering a plate that is already down makes no sound and sends nothing.
    if (!obj.CompareTag("Role") || curState == protoPB::ESOnTrigger) return;
    engine::Log::Info("Enter");
    // Plays for any entering role; the check for a local one comes later, in SendContact.
    PlayOnEnterSound();
    RequestOnTrigger(true, obj);
}

void Trigger::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    // Unlike entry, exit has no curState test, so leaving a pressed plate is still reported.
    if (!obj.CompareTag("Role")) return;
    engine::Log::Info("OnTriggerExit");
    RequestOnTrigger(false, obj);
}

void Trigger::RequestOnTrigger(bool triggerType, engine::GameObject& other) {
    SendContact(protoPB::OnTrigger, triggerType, other);
}

void Trigger::SendContact(protoPB::EOpType opType, bool triggerType, engine::GameObject& other) const {
    const Role* role = other.GetComponent<Role>();
    const Client* client = Client::GetInstance();
    if (role == nullptr || client == nullptr || !client->IsLocalRole(role->idInRoom)) return;
    const engine::Vector3 p = role->transform().position();
    protoPB::OpTrigger op;
    op.set_triggerid(TargetID);
    op.set_state(triggerType);
    op.set_x(p.x);
    // The message is two-dimensional: its y carries the world z, and height is dropped.
    op.set_y(p.z);
    OperationComponent::SendOperation(opType, op);
}

void Trigger::PlayOnEnterSound() {
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->Play(ESound::OnTrigger, transform().position());
}

void Trigger::Triggered() {
    curState = protoPB::ESOnTrigger;
    MovePlate(-offsetY);
    for (const auto& h : doors) {
        if (DungeonDoor* door = h.Get()) door->BeTriggered();
    }
}

void Trigger::UnTrigger() {
    curState = protoPB::ESExitTrigger;
    MovePlate(offsetY);
    for (const auto& h : doors) {
        if (DungeonDoor* door = h.Get()) door->UnTrigger();
    }
}

// Moves relative to the current position, so calls must alternate: with offsetY 3, a plate at
// height 0 goes to -3 and back to 0.
void Trigger::MovePlate(float dy) {
    engine::GameObject* plate = moveableObj.Get();
    if (plate == nullptr) return;
    plate->transform().SetPosition(plate->transform().position() + engine::Vector3(0.0f, dy, 0.0f));
}

void Trigger::DoTriggerEffect(const protoPB::EffectRes& res) {
    DoTriggerEffect(res.state());
}

void Trigger::DoTriggerEffect(int state) {
    // A second ESOnTrigger would otherwise sink the plate by offsetY again, to -6 instead of -3.
    if (state == curState) return;
    if (state == protoPB::ESOnTrigger) {
        Triggered();
    } else if (state == protoPB::ESExitTrigger) {
        UnTrigger();
    }
}

void Trigger::RegisterType() {
    engine::ComponentRegistry::Register<Trigger>(
        "Trigger", [](engine::FieldBinder<Trigger>& b) { BindTriggerFields(b); });
}
