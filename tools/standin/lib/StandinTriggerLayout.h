#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "data/ConfigStore.h"
#include "protocol/protoPB.pb.h"

// What the stand-in reads of a match scene's layout for its triggers: the ids
// of the "Name-id" objects, and the ground an object's box collider covers,
// the collider taken from the object or from its template as the engine does.
class StandinTriggerLayout {
  public:
    struct Area {
        float minX, minY, maxX, maxY;  // y is the world z
        bool Holds(const protoPB::Vector& at) const;
    };

    // The ids of a layout's "Name-id" objects, at any depth; none when it does not parse.
    static std::set<std::int32_t> Ids(std::string_view json);
    // The ground under the box collider of the object whose name carries `id`,
    // about its world position; none when there is no such object or collider.
    static std::optional<Area> AreaOf(std::string_view json, std::int32_t id, const ConfigReader& read);
};
