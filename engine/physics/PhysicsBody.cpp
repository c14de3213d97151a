/*
 * Reports enabled bodies to the physics world, which holds the record of them and resolves which
 * body an object belongs to.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

const GameObject& PhysicsBody::BodyOf(const GameObject& go) {
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->BodyOf(go) : go;
}

void PhysicsBody::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Install(*e).AddBody(gameObject());
}

void PhysicsBody::OnDisable() {
    // Looks the world up without installing one, since a world that does not exist has no body to
    // forget.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(gameObject());
}

void PhysicsBody::Register() {
    ComponentRegistry::Register<PhysicsBody>("PhysicsBody");
}

}  // namespace engine
