/*
 * Swings a door leaf by counting the roles inside its trigger. The first entry starts the OpenDoor
 * routine, which picks the side and turns the leaf frame by frame; the last exit stops that
 * routine and resets the leaf.
 */
#include "world/triggerops/DoorWall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

// Takes the front as the direction from the reference object to the flag; if either is missing,
// forward keeps its default of +z.
void DoorWall::Start() {
    const engine::GameObject* flag = frontFlag.Get();
    const engine::GameObject* ref = doorTransform.Get();
    if (flag != nullptr && ref != nullptr)
        forward = flag->transform().position() - ref->transform().position();
}

void DoorWall::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (!obj.CompareTag("Role")) return;
    // Only the first one in swings it; later ones find it open.
    if (occupants++ > 0) return;
    // The position is copied at entry, so the side stays chosen however the role moves on.
    opening = StartCoroutine(OpenDoor(obj.transform().position()));
}

void DoorWall::OnTriggerExit(engine::Collider& other) {
    // The zero check keeps a stray exit from driving the count negative.
    if (!other.gameObject().CompareTag("Role") || occupants == 0) return;
    if (--occupants > 0) return;
    // A routine still swinging would otherwise turn the leaf open again on its next frame.
    StopCoroutine(opening);
    if (engine::GameObject* leaf = door.Get()) leaf->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

engine::Routine DoorWall::OpenDoor(engine::Vector3 from) {
    const engine::Vector3 v = engine::Vector3(from.x, 0.0f, from.z) - transform().position();
    // For a door at the origin facing +z, a role at z 2 makes an angle of 0 and the leaf goes to
    // -90; from z -2 the angle is 180 and it goes to 90.
    const float endY = engine::Angle(forward, v) <= 90.0f ? -90.0f : 90.0f;
    float progress = 0.0f;
    while (progress < 1.0f) {
        // rotationSpeed is progress per second: at 10, a frame of 0.02 adds 0.2.
        progress = std::min(1.0f, progress + engine::Time::frameDeltaTime() * rotationSpeed);
        if (engine::GameObject* leaf = door.Get()) {
            leaf->transform().SetLocalEulerAngles({0.0f, engine::Lerp(0.0f, endY, progress), 0.0f});
        }
        co_await engine::NextFrame{};
    }
}

void DoorWall::RegisterType() {
    engine::ComponentRegistry::Register<DoorWall>("DoorWall", [](engine::FieldBinder<DoorWall>& b) {
        b.Field("door", &DoorWall::door)
            .Field("frontFlag", &DoorWall::frontFlag)
            .Field("doorTransform", &DoorWall::doorTransform)
            .Field("startY", &DoorWall::startY);
    });
}
