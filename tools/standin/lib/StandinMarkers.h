#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "protocol/protoPB.pb.h"

// The point markers of a match scene's layout: objects named "Point-" and an
// id, with a "PointTarget" component whose type says what stands there. The
// stand-in lays map items on the prop points, as the scene's author meant.
class StandinMarkers {
  public:
    struct Marker {
        std::int32_t id = 0;
        protoPB::EPointType type = protoPB::NormalPoint;
        protoPB::Vector at;  // on the ground plane; y is the world z
    };

    // Every marker of the layout, in layout order; none when it does not parse.
    static std::vector<Marker> FromLayout(std::string_view json);
    // A point not `taken`, from a random start around the list; none when all are.
    static std::optional<protoPB::Vector> Pick(const std::vector<protoPB::Vector>& points,
                                               std::mt19937& random,
                                               const std::function<bool(const protoPB::Vector&)>& taken);
};
