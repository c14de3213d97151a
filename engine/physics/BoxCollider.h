#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box with a local centre and size: scaled by the object's world scale,
// turned with the object (the centre offset too) and placed at its world
// position.
class BoxCollider final : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

    OrientedBox worldBox() const override;

    // Makes "BoxCollider" known to layouts.
    static void Register();

  private:
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace engine
