#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// One point of a spline with its two handles, as offsets from the point, in
// the spline object's local space.
struct BezierKnot {
    Vector3 position{0.0f};
    Vector3 handleIn{0.0f};   // towards the previous knot
    Vector3 handleOut{0.0f};  // towards the next knot
};

// A cubic Bezier spline through its knots: segment i runs from knot i
// (control point position + handleOut) to knot i+1 (position + handleIn).
// An open spline of n knots has n-1 segments; a loop has n, the last one
// closing back to the first knot. The parameter t in [0, 1] is shared out
// evenly over the segments; values outside are clamped (NaN reads as 0), so
// on a loop t = 1 is the first knot again. Points and directions are in
// world space, through the object's transform.
//
// Layout: {"type": "BezierSpline", "loop": false, "knots": [
//   {"position": [0, 0, 0], "handleOut": [5, 0, 0]},
//   {"position": [20, 0, 0], "handleIn": [-5, 0, 0], "handleOut": [5, 0, 0]}, [40, 0, 0]]}
// (a knot may be a plain [x, y, z], with zero handles).
class BezierSpline final : public Component {
  public:
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    const std::vector<BezierKnot>& knots() const { return knots_; }
    void SetKnots(std::vector<BezierKnot> knots) { knots_ = std::move(knots); }
    int segmentCount() const;

    Vector3 GetLocalPoint(float t) const;
    // Derivative by t in local space.
    Vector3 GetLocalVelocity(float t) const;
    Vector3 GetPoint(float t) const;
    Vector3 GetVelocity(float t) const;
    // Unit tangent in world space. Where the curve stands still (a handle on
    // its knot), the segment's chord gives the way; zero for a spline
    // without length.
    Vector3 GetDirection(float t) const;

    // Makes "BezierSpline" known to layouts.
    static void Register();

  private:
    // The segment of t and the parameter inside it; false without a segment.
    bool Locate(float t, int& segment, float& s) const;
    void Controls(int segment, Vector3 (&p)[4]) const;

    bool loop_ = false;
    std::vector<BezierKnot> knots_;
};

}  // namespace engine
