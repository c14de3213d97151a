#pragma once

#include <cstdint>
#include <optional>

#include "protocol/protoPB.pb.h"

// The player's state as the server last set it: what the player may do.
class RoleActiveState {
  public:
    void SetState(protoPB::ERoleActive s) { state = s; }
    protoPB::ERoleActive GetState() const { return state; }

    // A wire value of the state, or none when it names no state.
    static std::optional<protoPB::ERoleActive> FromWire(std::int32_t value) {
        if (!protoPB::ERoleActive_IsValid(value)) return std::nullopt;
        return static_cast<protoPB::ERoleActive>(value);
    }

  private:
    protoPB::ERoleActive state = protoPB::Normal;
};
