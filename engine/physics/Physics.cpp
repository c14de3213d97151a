/*
 * Forwards static calls to the physics world of the current engine, looked up anew on each call,
 * so no pointer to a world is kept between calls. Unlike enabling a collider, a query does not
 * create a world: without one it returns an empty result.
 */
#include "engine/physics/Physics.h"

namespace engine {

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers, const GameObject* ignoreBodyOf) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w == nullptr) {
        // Cleared so that a caller who reuses the struct cannot read the hit of an earlier cast.
        hit = RaycastHit{};
        return false;
    }
    return w->BoxCast(center, halfExtents, direction, hit, maxDistance, layerMask, triggers, ignoreBodyOf);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers,
                                           const GameObject* ignoreBodyOf) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->OverlapBox(center, halfExtents, layerMask, triggers, ignoreBodyOf)
                        : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
