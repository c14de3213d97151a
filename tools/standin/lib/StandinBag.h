#pragma once

#include <cstdint>

#include "protocol/OrderedMaps.h"
#include "protocol/protoPB.pb.h"

// Changes to a stored profile's bag, kept as the client reads it: entries in the
// order they were first added. Written back to the profile when it goes; counts
// saturate at the int32 range, and an entry that falls to 0 or below leaves.
class StandinBag {
  public:
    // A bag that does not parse is logged and starts empty.
    explicit StandinBag(protoPB::RoleData& profile);
    ~StandinBag();
    StandinBag(const StandinBag&) = delete;
    StandinBag& operator=(const StandinBag&) = delete;

    std::int64_t Prop(std::int32_t type) const;
    std::int64_t Material(std::int32_t type) const;
    void AddProp(std::int32_t type, std::int64_t count);
    void AddMaterial(std::int32_t type, std::int64_t count);

    static std::int32_t Clamped(std::int64_t value);

  private:
    protoPB::RoleData& profile_;
    OrderedBag bag_;
};
