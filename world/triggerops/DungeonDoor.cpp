/*
 * Slides a door between its closed position and one box height above it. BeTriggered and UnTrigger
 * both go through Move, which either calls Arrive at once or runs the Slide routine that ends in
 * Arrive. Only Arrive changes isOpen and the collider, so both keep their earlier values while the
 * door is moving.
 */
#include "world/triggerops/DungeonDoor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "protocol/protoPB.pb.h"
#include "world/triggerops/MissionTrigger.h"

void DungeonDoor::Start() {
    boxCollider = engine::Handle<engine::BoxCollider>(gameObject().GetComponent<engine::BoxCollider>());
    // The travel is the collider's own y size, without the transform's scale: size 4 and a closed
    // y of 1 give an open y of 5.
    if (const engine::BoxCollider* box = boxCollider.Get()) moveDistance = box->size().y;
    if (const engine::GameObject* d = moveableDoor.Get()) closeStatePosition = d->transform().position();
}

void DungeonDoor::Run(engine::Routine routine) {
    // Two slides at once would both write the door's position each frame.
    if (running) StopCoroutine(moving);
    running = true;
    moving = StartCoroutine(std::move(routine));
}

void DungeonDoor::Arrive(const engine::Vector3& to, bool opening) {
    if (running) StopCoroutine(moving);
    running = false;
    Place(to, to, 1.0f);
    // The collider blocks only when shut: it goes off once the door is fully up and comes back
    // once it is fully down.
    if (engine::BoxCollider* box = boxCollider.Get()) box->SetEnabled(!opening);
    isOpen = opening;
}

void DungeonDoor::BeTriggered() {
    // The mission counts as done when the opening starts, not when the door arrives.
    if (MissionTrigger* mission = missionTrigger.Get()) mission->MissionDone();
    const engine::Vector3 open = closeStatePosition + engine::Vector3(0.0f, moveDistance, 0.0f);
    Move(open, true);
}

void DungeonDoor::UnTrigger() {
    Move(closeStatePosition, false);
}

void DungeonDoor::Move(const engine::Vector3& to, bool opening) {
    // No time to take: there at once.
    if (!(openDoorTime > 0.0f)) {
        // Slide divides by openDoorTime, so zero and negative times must end here.
        Arrive(to, opening);
        return;
    }
    const engine::GameObject* d = moveableDoor.Get();
    // Starting from the present position lets a door reversed halfway turn back without a jump.
    // The slide still takes the full openDoorTime, however short the way.
    Run(Slide(d != nullptr ? d->transform().position() : closeStatePosition, to, opening));
}

void DungeonDoor::DoTriggerEffect(const protoPB::EffectRes& res) {
    if (res.state() != 0) {
        BeTriggered();
    } else {
        UnTrigger();
    }
}

void DungeonDoor::Place(const engine::Vector3& from, const engine::Vector3& to, float t) {
    if (engine::GameObject* d = moveableDoor.Get()) d->transform().SetPosition(engine::Lerp(from, to, t));
}

// The positions are taken by value because the routine outlives the call that started it.
engine::Routine DungeonDoor::Slide(engine::Vector3 from, engine::Vector3 to, bool opening) {
    // By the share of the time, so any opening time ends at the end.
    float t = 0.0f;
    while (t < openDoorTime) {
        t += engine::Time::frameDeltaTime();
        // The last share can pass 1, as with a time of 1 and t at 1.02; Arrive then sets the exact
        // end position.
        Place(from, to, t / openDoorTime);
        co_await engine::NextFrame{};
    }
    // Done: nothing left to stop.
    running = false;
    // With running already cleared, Arrive does not try to stop the very routine that is calling
    // it.
    Arrive(to, opening);
}

void DungeonDoor::RegisterType() {
    engine::ComponentRegistry::Register<DungeonDoor>("DungeonDoor", [](engine::FieldBinder<DungeonDoor>& b) {
        b.Field("openDoorTime", &DungeonDoor::openDoorTime)
            .Field("moveableDoor", &DungeonDoor::moveableDoor)
            .Field("missionTrigger", &DungeonDoor::missionTrigger);
    });
}
