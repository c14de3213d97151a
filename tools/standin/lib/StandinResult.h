#pragma once

#include <cstdint>

#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinMatchTables.h"

// A player's result of a timed match, applied to the stored profile: experience
// for playing and for each pick-up, the level the level table gives for it, and
// the room's coins for a winner. Pick-ups are in the bag already, so the result
// names no props or materials; the experience of exp balls is in the profile
// already (`stored`), and the result counts it among what the match won.
class StandinResult {
  public:
    static constexpr std::int32_t kMatchExp = 20;
    static constexpr std::int32_t kPickUpExp = 5;
    // What an exp ball picked up gives, as the client's pop-up shows it.
    static constexpr std::int32_t kExpBallExp = 2;

    static protoPB::GameResult Settle(protoPB::RoleData& profile, StandinMatchTables& tables,
                                      std::int32_t idInRoom, int pickUps, bool won, std::int32_t winnerCoins,
                                      std::int64_t stored = 0);
};
