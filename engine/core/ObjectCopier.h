#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// Copies a live object's subtree (see Object::Instantiate of a GameObject).
class ObjectCopier {
  public:
    // world: place the copy's root at position/rotation in the world.
    static GameObject* Copy(const GameObject& original, Transform* parent, bool world,
                            const Vector3& position, const Quaternion& rotation);
};

}  // namespace engine
