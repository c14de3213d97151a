/*
 * Opens and closes the mission box as the local player enters and leaves a zone. isTriggered
 * remembers that this zone has asked for the box, and isMissionDone, set by DungeonDoor when it
 * opens, ends all reaction to entries and exits.
 */
#include "world/triggerops/MissionTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "net/Client.h"
#include "world/actors/Role.h"

namespace {

// False as well for a collider without a Role and while there is no client, so other players never
// affect the box.
bool IsLocal(const engine::Collider& other) {
    const Role* role = other.gameObject().GetComponent<Role>();
    const Client* client = Client::GetInstance();
    return role != nullptr && client != nullptr && client->IsLocalRole(role->idInRoom);
}

}  // namespace

void MissionTrigger::Start() {
    isTriggered = false;
    isMissionDone = false;
}

void MissionTrigger::OnTriggerEnter(engine::Collider& other) {
    // A repeated entry without an exit between does not show the box again.
    if (isMissionDone || isTriggered || !IsLocal(other)) return;
    isTriggered = true;
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->ShowMission(0);
}

void MissionTrigger::OnTriggerExit(engine::Collider& other) {
    // An exit counts only after an entry that was accepted.
    if (isMissionDone || !isTriggered || !IsLocal(other)) return;
    isTriggered = false;
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->CloseMission();
}

void MissionTrigger::RegisterType() {
    engine::ComponentRegistry::Register<MissionTrigger>(
        "MissionTrigger",
        [](engine::FieldBinder<MissionTrigger>& b) { b.Field("missionName", &MissionTrigger::missionName); });
}
