#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class PhysicsWorld;

// Base of the shapes the physics world knows. A collider takes part in
// trigger pairs and casts while it is live (enabled, object active).
class Collider : public Component {
  public:
    ~Collider() override;

    // Solid colliders block casts; a trigger reports enter and exit with
    // every collider it overlaps.
    bool isTrigger = false;

    // World-space box, derived from the transform on each call.
    virtual Bounds bounds() const = 0;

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
