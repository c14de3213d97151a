#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

// A box moving along a ray, for tests that need only be conservative (a
// tree's nodes, the box around a turned collider): an axis the ray runs
// along takes a huge finite factor in place of an infinite one, so there is
// no NaN and no branch, and a box beside the ray at most looks very far
// away; it is never missed where the mover meets it. Boxes grow by the
// mover's half extents: the origin moves instead, once per side.
class SweptRay {
  public:
    SweptRay(const Vector3& origin, const Vector3& direction, const Vector3& halfExtents)
        : fromLo_(origin + halfExtents), fromHi_(origin - halfExtents) {
        for (int a = 0; a < 3; ++a) {
            const float i = 1.0f / direction[a];
            inv_[a] = std::abs(i) < kAlong ? i : std::copysign(kAlong, direction[a]);
        }
    }

    // Distance at which the mover meets the box [lo, hi] (0 when it starts
    // inside), or infinity.
    float Entry(const Vector3& lo, const Vector3& hi) const {
        const Vector3 t1 = (lo - fromLo_) * inv_;
        const Vector3 t2 = (hi - fromHi_) * inv_;
        const Vector3 near = glm::min(t1, t2);
        const Vector3 far = glm::max(t1, t2);
        const float enter = std::max(std::max(near.x, near.y), near.z);
        const float exit = std::min(std::min(far.x, far.y), far.z);
        const bool miss = (exit < enter) | (exit < 0.0f);
        return miss ? std::numeric_limits<float>::infinity() : std::max(0.0f, enter);
    }

  private:
    static constexpr float kAlong = 1e30f;
    Vector3 fromLo_;
    Vector3 fromHi_;
    Vector3 inv_{0.0f};
};

// A bounding-volume tree over a list of boxes, rebuilt from scratch; it keeps
// trigger pairs and casts well below all-pairs work.
class AabbTree {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Items are referred to by their index in boxes.
    void Build(const std::vector<Bounds>& boxes);
    // New boxes for the same items: the shape of the tree is kept and only
    // node boxes grow or shrink (cheap; the tree gets looser as items move).
    // Returns false, doing nothing, when the item count differs.
    bool Refit(const std::vector<Bounds>& boxes);
    void Clear();
    std::size_t size() const { return boxes_.size(); }

    // Calls fn(index) for every item whose box intersects query.
    template <class Fn>
    void Query(const Bounds& query, Fn&& fn) const;

    // Visits items in roughly front-to-back order along the ray from origin
    // in (unit) direction, with node boxes grown by halfExtents. fn(index,
    // best) returns the item's hit distance (or kInfinity); items that
    // cannot beat the best distance so far are skipped.
    template <class Fn>
    float Cast(const Vector3& origin, const Vector3& direction, const Vector3& halfExtents, float maxDistance,
               Fn&& fn) const;

    // Ray entry distance into box (negative when origin is inside), or
    // kInfinity when the ray misses it. Inlined: casts call it for every
    // node and box they look at.
    [[gnu::always_inline]] static float RayEntry(const Vector3& origin, const Vector3& invDirection,
                                                 const Vector3& lo, const Vector3& hi) {
        // Few branches: whether a node is hit is as good as random, and a
        // mispredicted branch costs more than the arithmetic.
        float enter = -kInfinity;
        float exit = kInfinity;
        bool outside = false;
        for (int a = 0; a < 3; ++a) {
            const float inv = invDirection[a];
            if (std::isinf(inv)) {
                // Parallel to this slab: inside it or never (the same for every box of a cast).
                outside |= static_cast<int>(origin[a] < lo[a]) | static_cast<int>(origin[a] > hi[a]);
                continue;
            }
            const float t1 = (lo[a] - origin[a]) * inv;
            const float t2 = (hi[a] - origin[a]) * inv;
            enter = std::max(enter, std::min(t1, t2));
            exit = std::min(exit, std::max(t1, t2));
        }
        const bool miss = outside | (exit < enter) | (exit < 0.0f);
        return miss ? kInfinity : enter;
    }

    // Box-versus-box tests made since the last reset (how much work the
    // broad phase leaves).
    std::uint64_t tests() const { return tests_; }
    void ResetTests() { tests_ = 0; }

  private:
    struct Node {
        Vector3 lo{0.0f};
        Vector3 hi{0.0f};
        std::int32_t left = -1;  // inner node: its two children
        std::int32_t right = -1;
        std::int32_t first = 0;  // leaf: items_[first, first + count)
        std::int32_t count = 0;
    };

    struct Centre {
        Vector3 at;
        std::int32_t item;
    };

    std::int32_t BuildRange(std::int32_t first, std::int32_t count);

    std::vector<Node> nodes_;
    std::vector<std::int32_t> items_;
    std::vector<Bounds> boxes_;
    std::vector<Centre> centres_;  // build scratch, kept to spare allocations
    mutable std::uint64_t tests_ = 0;
};

template <class Fn>
void AabbTree::Query(const Bounds& query, Fn&& fn) const {
    if (nodes_.empty()) return;
    const Vector3 qlo = query.min();
    const Vector3 qhi = query.max();
    std::int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
        ++tests_;
        if (n.lo.x >= qhi.x || n.hi.x <= qlo.x || n.lo.y >= qhi.y || n.hi.y <= qlo.y || n.lo.z >= qhi.z ||
            n.hi.z <= qlo.z) {
            continue;
        }
        if (n.count > 0) {
            for (std::int32_t i = n.first; i < n.first + n.count; ++i) {
                const std::int32_t item = items_[static_cast<std::size_t>(i)];
                ++tests_;
                if (boxes_[static_cast<std::size_t>(item)].Intersects(query)) fn(item);
            }
        } else {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

template <class Fn>
float AabbTree::Cast(const Vector3& origin, const Vector3& direction, const Vector3& halfExtents,
                     float maxDistance, Fn&& fn) const {
    float best = maxDistance;
    if (nodes_.empty()) return kInfinity;
    const SweptRay ray(origin, direction, halfExtents);
    const auto entry = [&](const Node& c) { return ray.Entry(c.lo, c.hi); };
    struct Entry {
        std::int32_t node;
        float t;
    };
    Entry stack[64];
    int top = 0;
    stack[top++] = {0, 0.0f};
    bool found = false;
    while (top > 0) {
        const Entry e = stack[--top];
        if (e.t > best) continue;
        const Node& n = nodes_[static_cast<std::size_t>(e.node)];
        if (n.count > 0) {
            for (std::int32_t i = n.first; i < n.first + n.count; ++i) {
                ++tests_;
                const float t = fn(items_[static_cast<std::size_t>(i)], best);
                if (t < kInfinity && t <= best) {
                    best = t;
                    found = true;
                }
            }
            continue;
        }
        tests_ += 2;
        const float tl = entry(nodes_[static_cast<std::size_t>(n.left)]);
        const float tr = entry(nodes_[static_cast<std::size_t>(n.right)]);
        // The nearer child goes on top so it is searched first; a child the
        // ray misses (or that cannot beat the best) is written but not kept.
        const bool leftFirst = tl <= tr;
        const Entry nearer{leftFirst ? n.left : n.right, leftFirst ? tl : tr};
        const Entry farther{leftFirst ? n.right : n.left, leftFirst ? tr : tl};
        stack[top] = farther;
        top += static_cast<int>((farther.t <= best) & (farther.t < kInfinity));
        stack[top] = nearer;
        top += static_cast<int>((nearer.t <= best) & (nearer.t < kInfinity));
    }
    return found ? best : kInfinity;
}

}  // namespace engine
