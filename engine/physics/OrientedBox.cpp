/*
 * Builds turned boxes and tests them against points, other boxes and a moving box. Make decides
 * once whether the turn lands on the world axes, and the other methods branch on that flag to take
 * the cheap path. Box against box relies on separating axes: ForEachAxis supplies the candidate
 * directions and Projected the reach of a box along each. Intersects stops at the first gap, while
 * SweepEntry turns each gap into an interval of travel and intersects the intervals.
 */
#include "engine/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Rotation matrix entries this close to 0 or 1 count as exact: Euler(0, 90, 0)
// leaves rounding noise of about 1e-8.
constexpr float kAxisTolerance = 1e-5f;

// Half the length of the box's shadow on a unit axis. An unturned box with extents (2, 1, 1) on
// the axis (0.6, 0.8, 0) gives 1.2 + 0.8 = 2.
float Projected(const OrientedBox& b, const Vector3& axis) {
    return b.extents.x * std::abs(Dot(axis, b.axes[0])) + b.extents.y * std::abs(Dot(axis, b.axes[1])) +
           b.extents.z * std::abs(Dot(axis, b.axes[2]));
}

// The axes that separate two boxes if anything does: the faces of each and
// the cross products of their edges (parallel edges give none).
template <class Fn>
bool ForEachAxis(const OrientedBox& a, const OrientedBox& b, Fn&& fn) {
    for (const Vector3& ax : a.axes) {
        if (!fn(ax)) return false;
    }
    // Two aligned boxes share the same three face axes, and their cross products are those axes
    // again.
    if (a.aligned && b.aligned) return true;
    for (const Vector3& bx : b.axes) {
        if (!fn(bx)) return false;
    }
    for (const Vector3& ax : a.axes) {
        for (const Vector3& bx : b.axes) {
            const Vector3 c = Cross(ax, bx);
            const float len = Magnitude(c);
            // Dividing by a length near zero would turn rounding noise into a false axis; for
            // parallel edges the face axes already suffice.
            if (len < 1e-5f) continue;
            if (!fn(c / len)) return false;
        }
    }
    return true;
}

}  // namespace

OrientedBox OrientedBox::Make(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation) {
    OrientedBox b;
    b.center = center;
    const glm::mat3 m = glm::mat3_cast(rotation);
    // Does each turned axis land on a world axis?
    Vector3 world(0.0f);
    // Bit mask of the world axes already claimed, so that two local axes cannot land on the same
    // one.
    int taken = 0;
    bool onAxes = true;
    for (int col = 0; col < 3 && onAxes; ++col) {
        int hit = -1;
        for (int row = 0; row < 3; ++row) {
            const float v = std::abs(m[col][row]);
            if (v > 1.0f - kAxisTolerance) {
                hit = row;
            } else if (v > kAxisTolerance) {
                onAxes = false;
            }
        }
        if (hit < 0 || (taken & (1 << hit)) != 0) onAxes = false;
        if (!onAxes) break;
        taken |= 1 << hit;
        // Extents move with their axis: a quarter turn about y puts local x on world z, so (1, 2,
        // 3) becomes (3, 2, 1).
        world[hit] = std::abs(halfExtents[col]);
    }
    if (onAxes) {
        // The default axes and the aligned flag are left as they are, since the turn is now wholly
        // contained in the swapped extents.
        b.extents = world;
        return b;
    }
    b.aligned = false;
    b.extents = glm::abs(halfExtents);
    for (int col = 0; col < 3; ++col) b.axes[col] = Normalize(m[col]);
    return b;
}

Bounds OrientedBox::Enclosing() const {
    if (aligned) return {center, extents};
    Vector3 e(0.0f);
    // Each axis adds its reach along x, y and z. A cube with extents of 1 turned 45 degrees about
    // y reaches 0.707 + 0.707 = 1.414 in x and z.
    for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * extents[i];
    return {center, e};
}

bool OrientedBox::Contains(const Vector3& p) const {
    const Vector3 d = p - center;
    if (aligned) {
        const Vector3 a = glm::abs(d);
        return a.x <= extents.x && a.y <= extents.y && a.z <= extents.z;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::abs(Dot(d, axes[i])) > extents[i]) return false;
    }
    return true;
}

Vector3 OrientedBox::ClosestPoint(const Vector3& p) const {
    if (aligned) return glm::clamp(p, center - extents, center + extents);
    const Vector3 d = p - center;
    Vector3 out = center;
    // In the box's own axes this is a plain clamp for each axis, and the sum carries the result
    // back to world space.
    for (int i = 0; i < 3; ++i) out += axes[i] * glm::clamp(Dot(d, axes[i]), -extents[i], extents[i]);
    return out;
}

bool OrientedBox::Intersects(const OrientedBox& o) const {
    if (aligned && o.aligned) {
        const Vector3 d = glm::abs(center - o.center);
        const Vector3 r = extents + o.extents;
        return d.x < r.x && d.y < r.y && d.z < r.z;
    }
    const Vector3 d = o.center - center;
    return ForEachAxis(*this, o, [&](const Vector3& axis) {
        return std::abs(Dot(d, axis)) < Projected(*this, axis) + Projected(o, axis);
    });
}

float OrientedBox::SweepEntry(const Vector3& c, const Vector3& halfExtents, const Vector3& direction,
                              Vector3* normal) const {
    OrientedBox mover;
    mover.center = c;
    mover.extents = glm::abs(halfExtents);
    // Along each separating axis the gap closes over an interval of travel;
    // the boxes touch where all intervals meet.
    const Vector3 gap = center - c;
    float enter = -kInfinity;
    float exit = kInfinity;
    Vector3 enterAxis(0.0f);
    const bool overlaps = ForEachAxis(mover, *this, [&](const Vector3& axis) {
        const float r = Projected(mover, axis) + Projected(*this, axis);
        const float s = Dot(gap, axis);
        const float v = Dot(direction, axis);
        if (std::abs(v) < 1e-7f) return std::abs(s) <= r;  // parallel: inside the slab or never
        // With s = 5, r = 2 and v = 1 the shadows overlap from distance 3 to 7; a negative v gives
        // the two in reverse order, hence the swap.
        float t1 = (s - r) / v;
        float t2 = (s + r) / v;
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the one that completes the contact, and its sign is chosen to
        // point against the travel.
        if (t1 > enter) {
            enter = t1;
            enterAxis = v > 0.0f ? -axis : axis;
        }
        exit = std::min(exit, t2);
        return enter <= exit;
    });
    // A negative exit means that the boxes could only have met behind the start.
    if (!overlaps || exit < 0.0f) return kInfinity;
    if (normal != nullptr) *normal = enterAxis;
    return enter;
}

}  // namespace engine
