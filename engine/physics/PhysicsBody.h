#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Marks an object as one body (an actor) while enabled: the colliders on it
// and below it,
// down to the next body, belong to it and never pair with each other, in
// trigger events or when a cast or overlap query leaves a body out. A role
// carries one on its root, so its reach box (a child trigger) never reports
// the role's own box, while two roles still pair. Colliders with no body
// above them belong to their own object.
class PhysicsBody final : public Component {
  public:
    // The object whose id stands for the body of go's colliders: the nearest
    // object with a live PhysicsBody, go itself included, or else go.
    static const GameObject& BodyOf(const GameObject& go);

    void OnEnable() override;
    void OnDisable() override;

    // Makes "PhysicsBody" known to layouts.
    static void Register();
};

}  // namespace engine
