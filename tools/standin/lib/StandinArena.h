#pragma once

#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "protocol/protoPB.pb.h"

// The ground of a match scene as the stand-in sees it: the "Static" boxes of
// the scene's layout (outer walls, rocks, covers) as rectangles on the ground
// plane, so that items are placed where players can walk up to them.
class StandinArena {
  public:
    struct Box {
        float minX, minY, maxX, maxY;  // y is the world z
    };

    // How far an item stays from every wall, and from the players' start.
    static constexpr float kClearance = 12.0f;

    StandinArena();  // an open square of 180 around the origin
    // A layout without "Static" boxes, or one that does not parse, is logged and
    // gives the open square.
    static StandinArena FromLayout(std::string_view json, std::string_view name);

    const std::vector<Box>& Walls() const { return walls_; }
    // The layout's prop point markers that are clear of the walls by kClearance.
    const std::vector<protoPB::Vector>& PropPoints() const { return propPoints_; }
    // Inside the walls' extent and at least `clearance` from every wall and
    // from the players' start.
    bool IsClear(float x, float y, float clearance = kClearance) const;
    // A random clear point; none after many misses (a layout without room).
    std::optional<protoPB::Vector> FreePoint(std::mt19937& random) const;

  private:
    std::vector<Box> walls_;
    std::vector<protoPB::Vector> propPoints_;
    Box extent_{};
};
