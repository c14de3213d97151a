#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// The result of a cast. Valid only until colliders change.
struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0.0f;
    Vector3 point{0.0f};   // contact point on the collider's surface
    Vector3 normal{0.0f};  // surface normal at the contact

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
