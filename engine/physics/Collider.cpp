/*
 * Ties a collider's place in the physics world to its live state: enabling adds it, while
 * disabling or destroying removes it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // No exits are reported: the derived part is already gone, so callbacks must not be handed
    // this collider.
    if (world_ != nullptr) world_->Remove(*this, false);
}

void Collider::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Install(*e).Add(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this, true);
}

void Collider::MarkShapeChanged() {
    if (world_ != nullptr) world_->MarkDirty();
}

}  // namespace engine
