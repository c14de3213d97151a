#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/OrientedBox.h"

namespace engine {

class PhysicsWorld;

// Base of the shapes the physics world knows. A collider takes part in
// trigger pairs and casts while it is live (enabled, object active). It
// belongs to the body of the nearest PhysicsBody on its object or above it,
// or else to its own object; colliders of one body never pair.
class Collider : public Component {
  public:
    ~Collider() override;

    // Solid colliders block casts; a trigger reports enter and exit with
    // every collider it overlaps.
    bool isTrigger = false;

    // World-space box, turned with the object, derived from the transform
    // on each call.
    virtual OrientedBox worldBox() const = 0;
    // The axis-aligned box holding worldBox (the same box when the object is
    // unturned or turned by multiples of 90 degrees).
    Bounds bounds() const { return worldBox().Enclosing(); }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Shape changes must reach the broad phase before the next query.
    void MarkShapeChanged();

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
};

}  // namespace engine
