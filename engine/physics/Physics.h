#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Queries on the current engine's physics world; with no world they find
// nothing. See PhysicsWorld for the rules.
class Physics {
  public:
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit& hit, float maxDistance = PhysicsWorld::kUnlimited,
                        std::uint32_t layerMask = PhysicsWorld::kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                        const GameObject* ignoreBodyOf = nullptr);
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents, std::uint32_t layerMask = PhysicsWorld::kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide,
        const GameObject* ignoreBodyOf = nullptr);
    static void SyncTransforms();
};

}  // namespace engine
