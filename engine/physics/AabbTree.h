#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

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
    // kInfinity when the ray misses it.
    static float RayEntry(const Vector3& origin, const Vector3& invDirection, const Vector3& lo,
                          const Vector3& hi) {
        float enter = -kInfinity;
        float exit = kInfinity;
        for (int a = 0; a < 3; ++a) {
            if (std::isinf(invDirection[a])) {
                // Parallel to this slab: inside it or never.
                if (origin[a] < lo[a] || origin[a] > hi[a]) return kInfinity;
                continue;
            }
            float t1 = (lo[a] - origin[a]) * invDirection[a];
            float t2 = (hi[a] - origin[a]) * invDirection[a];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            exit = std::min(exit, t2);
        }
        if (exit < enter || exit < 0.0f) return kInfinity;
        return enter;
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
    const Vector3 inv(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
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
        Entry kids[2];
        int k = 0;
        for (std::int32_t child : {n.left, n.right}) {
            const Node& c = nodes_[static_cast<std::size_t>(child)];
            ++tests_;
            const float t = RayEntry(origin, inv, c.lo - halfExtents, c.hi + halfExtents);
            if (t < kInfinity && t <= best) kids[k++] = {child, t < 0.0f ? 0.0f : t};
        }
        // The nearer child goes on top so it is searched first.
        if (k == 2 && kids[0].t < kids[1].t) std::swap(kids[0], kids[1]);
        for (int i = 0; i < k; ++i) stack[top++] = kids[i];
    }
    return found ? best : kInfinity;
}

}  // namespace engine
