#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

// A box in world space that may be turned. A box whose axes fall on the
// world axes (any turn by multiples of 90 degrees) is kept as an exact
// axis-aligned box, so those take the cheap tests.
struct OrientedBox {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size along each axis
    Vector3 axes[3] = {Vec3::Right, Vec3::Up, Vec3::Forward};
    bool aligned = true;  // axes are the world axes, in order

    static OrientedBox FromBounds(const Bounds& b) { return {b.center, b.extents}; }
    // A box of halfExtents about center, turned by rotation.
    static OrientedBox Make(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation);

    // The smallest axis-aligned box holding this one.
    Bounds Enclosing() const;
    // Boundary points count as inside.
    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;
    // Boxes that only touch do not intersect.
    bool Intersects(const OrientedBox& o) const;

    // First contact of an unturned box (center, halfExtents) moving along
    // the unit direction: the distance, negative when the boxes overlap at
    // the start, or infinity when it never touches. normal receives the
    // face normal of this box at the contact.
    float SweepEntry(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                     Vector3* normal) const;
};

}  // namespace engine
