#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// Axis-aligned rectangle: x, y is the lower-left corner (y up).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges included, so a point on a shared edge hits both rectangles.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }

    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    // The common part; zero-sized when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const Vector2 lo = glm::max(a.min(), b.min());
        const Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
        return MinMax(lo, hi);
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
