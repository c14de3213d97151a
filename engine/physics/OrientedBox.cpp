#include "engine/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Rotation matrix entries this close to 0 or 1 count as exact: Euler(0, 90, 0)
// leaves rounding noise of about 1e-8.
constexpr float kAxisTolerance = 1e-5f;

inline float Projected(const OrientedBox& b, const Vector3& axis) {
    return b.extents.x * std::abs(glm::dot(axis, b.axes[0])) +
           b.extents.y * std::abs(glm::dot(axis, b.axes[1])) +
           b.extents.z * std::abs(glm::dot(axis, b.axes[2]));
}

// The axes that separate two boxes if anything does: the faces of each and
// the cross products of their edges (parallel edges give none).
template <class Fn>
bool ForEachAxis(const OrientedBox& a, const OrientedBox& b, Fn&& fn) {
    for (const Vector3& ax : a.axes) {
        if (!fn(ax)) return false;
    }
    if (a.aligned && b.aligned) return true;
    if (a.upright && b.upright) {
        // Both turn about the vertical only: the edge cross products are the
        // face normals already tried, so the other box's two side faces remain.
        return fn(b.axes[0]) && fn(b.axes[2]);
    }
    for (const Vector3& bx : b.axes) {
        if (!fn(bx)) return false;
    }
    for (const Vector3& ax : a.axes) {
        for (const Vector3& bx : b.axes) {
            const Vector3 c = glm::cross(ax, bx);
            const float len = glm::length(c);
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
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f) {
        b.extents = glm::abs(halfExtents);
        b.reach = b.extents;
        return b;
    }
    const glm::mat3 m = glm::mat3_cast(rotation);
    // Does each turned axis land on a world axis?
    Vector3 world(0.0f);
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
        world[hit] = std::abs(halfExtents[col]);
    }
    if (onAxes) {
        b.extents = world;
        b.reach = world;
        return b;
    }
    b.aligned = false;
    b.extents = glm::abs(halfExtents);
    // A unit quaternion gives unit columns; the upright case is made exact.
    b.upright = std::abs(m[1].y) > 1.0f - kAxisTolerance;
    if (b.upright) {
        b.axes[0] = glm::normalize(Vector3(m[0].x, 0.0f, m[0].z));
        b.axes[1] = Vec3::Up * (m[1].y < 0.0f ? -1.0f : 1.0f);
        b.axes[2] = glm::normalize(Vector3(m[2].x, 0.0f, m[2].z));
    } else {
        for (int col = 0; col < 3; ++col) b.axes[col] = Normalize(m[col]);
    }
    for (int i = 0; i < 3; ++i) b.reach += glm::abs(b.axes[i]) * b.extents[i];
    return b;
}

Bounds OrientedBox::Enclosing() const {
    return {center, reach};
}

bool OrientedBox::Contains(const Vector3& p) const {
    const Vector3 d = p - center;
    if (aligned) {
        const Vector3 a = glm::abs(d);
        return a.x <= extents.x && a.y <= extents.y && a.z <= extents.z;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(d, axes[i])) > extents[i]) return false;
    }
    return true;
}

Vector3 OrientedBox::ClosestPoint(const Vector3& p) const {
    if (aligned) return glm::clamp(p, center - extents, center + extents);
    const Vector3 d = p - center;
    Vector3 out = center;
    for (int i = 0; i < 3; ++i) out += axes[i] * glm::clamp(glm::dot(d, axes[i]), -extents[i], extents[i]);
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
        return std::abs(glm::dot(d, axis)) < Projected(*this, axis) + Projected(o, axis);
    });
}

float OrientedBox::SweepEntry(const Vector3& c, const Vector3& halfExtents, const Vector3& direction,
                              Vector3* normal) const {
    OrientedBox mover;
    mover.center = c;
    mover.extents = glm::abs(halfExtents);
    mover.reach = mover.extents;
    // Along each separating axis the gap closes over an interval of travel;
    // the boxes touch where all intervals meet.
    const Vector3 gap = center - c;
    float enter = -kInfinity;
    float exit = kInfinity;
    Vector3 enterAxis(0.0f);
    // r: both boxes' half widths along the axis; s: the gap; v: the speed.
    auto slab = [&](const Vector3& axis, float r, float s, float v) {
        if (std::abs(v) < 1e-7f) return std::abs(s) <= r;  // parallel: inside the slab or never
        const float inv = 1.0f / v;
        float t1 = (s - r) * inv;
        float t2 = (s + r) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = v > 0.0f ? -axis : axis;
        }
        exit = std::min(exit, t2);
        return enter <= exit;
    };
    bool overlaps = true;
    if (upright) {
        // The common case, worked out: the world axes take the box around this
        // one, this box's two side faces the mover's width along them.
        const Vector3& h = mover.extents;
        for (int i = 0; i < 3 && overlaps; ++i) {
            Vector3 axis(0.0f);
            axis[i] = 1.0f;
            overlaps = slab(axis, h[i] + reach[i], gap[i], direction[i]);
        }
        for (int j = 0; j < 3 && overlaps; j += 2) {
            const Vector3& axis = axes[j];
            const float r = extents[j] + glm::dot(glm::abs(axis), h);
            overlaps = slab(axis, r, glm::dot(gap, axis), glm::dot(direction, axis));
        }
    } else {
        overlaps = ForEachAxis(mover, *this, [&](const Vector3& axis) {
            return slab(axis, Projected(mover, axis) + Projected(*this, axis), glm::dot(gap, axis),
                        glm::dot(direction, axis));
        });
    }
    if (!overlaps || exit < 0.0f) return kInfinity;
    if (normal != nullptr) *normal = enterAxis;
    return enter;
}

}  // namespace engine
