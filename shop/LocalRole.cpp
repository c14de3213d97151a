/*
 * Walks the shop avatar: Move turns a pad direction into velocity, facing and animation, and
 * Update advances the position each frame while no obstacle is too near. Init has to run first,
 * because it finds the two points the forward cast is built from.
 */
#include "shop/LocalRole.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "world/actors/Role.h"

LocalRole* LocalRole::Init() {
    // Only the role's wake-up has run; nothing of the match is bound to it.
    if (auto* role = GetComponent<Role>()) gameObject().RemoveComponent(*role);
    ani = GetComponent<engine::Animator>();
    raycastOrginFront = transform().Find("raycastOrginFront");
    raycastOrginBack = transform().Find("raycastOrginBack");
    roleSize = engine::Vector3(10.0f, 0.0f, 10.0f);
    return this;
}

void LocalRole::Move(EDirection drt) {
    bool moving = true;
    switch (drt) {
        case EDirection::Up:
            curVelocity = {0.0f, 0.0f, 1.0f};
            break;
        case EDirection::Down:
            curVelocity = {0.0f, 0.0f, -1.0f};
            break;
        case EDirection::Left:
            curVelocity = {-1.0f, 0.0f, 0.0f};
            break;
        case EDirection::Right:
            curVelocity = {1.0f, 0.0f, 0.0f};
            break;
        default:
            // Any other direction means stop. The rotation is left alone, so the avatar keeps
            // facing the way it last walked.
            curVelocity = engine::Vector3(0.0f);
            moving = false;
            break;
    }
    if (moving) transform().SetEulerAngles({0.0f, DirectionYaw(drt), 0.0f});
    if (ani) ani->SetBool("IsMove", moving);
}

bool LocalRole::ForwardBoxRayCast(engine::RaycastHit& hit, const char* layer) const {
    if (!raycastOrginBack || !raycastOrginFront) return false;
    // The cast starts at the back point and aims at the front one, so it turns with the avatar,
    // and hit.distance counts from the back point.
    const engine::Vector3 from = raycastOrginBack->position();
    const engine::Vector3 direction = raycastOrginFront->position() - from;
    return engine::Physics::BoxCast(from, roleSize * 0.5f, direction, hit, engine::PhysicsWorld::kUnlimited,
                                    engine::LayerMask::GetMask(layer));
}

bool LocalRole::RayCastCheckCollide() const {
    engine::RaycastHit hit;
    return ForwardBoxRayCast(hit, "Static") && hit.distance < checkCollideLength;
}

void LocalRole::Update() {
    // Move stores an exact zero to stop, so plain equality is enough, and a standing avatar costs
    // no cast.
    if (curVelocity == engine::Vector3(0.0f)) return;
    engine::RaycastHit hit;
    const bool ahead = ForwardBoxRayCast(hit, "Static");
    if (ahead && hit.distance < checkCollideLength) return;
    // At 60 frames per second the step is 1 unit, at 30 it is 2. The velocities Move sets have
    // length 1, so step is a distance comparable with hit.distance: a 0.1 s frame asks for 6
    // units, but an obstacle at 4 cuts that to 4.
    float step = engine::Time::deltaTime() * ReferenceFrameRate;
    // A long frame must not carry the avatar into an obstacle ahead.
    if (ahead) step = std::min(step, hit.distance);
    transform().SetPosition(transform().position() + curVelocity * step);
}
