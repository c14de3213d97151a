#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace engine::sdl {

// The visible part of a filled image, in fractions of its rectangle (0,0
// lower-left to 1,1 upper-right), as a triangle fan: point 0 is the hub and
// each next pair of points closes one triangle with it. Empty when nothing
// shows. Radial fills sweep from the origin's edge (or corner) about the hub,
// exactly along the rectangle's border (corners included).
class FillGeometry {
  public:
    static std::vector<Vector2> Fan(Image::FillMethod method, float amount, int origin, bool clockwise);
};

}  // namespace engine::sdl
