#pragma once

#include <optional>

#include "protocol/protoPB.pb.h"

// What a duelling walker does near a player, so that hits, heals and stealth
// can be watched alone: it swings its sword twice, eats a herb and goes
// stealthy, one use every few seconds, round and round.
class StandinDuel {
  public:
    // How near a player must come for the walker to turn on them.
    static constexpr float kNear = 60.0f;
    static constexpr double kEvery = 2.5;
    static constexpr protoPB::EPropType kTurns[] = {protoPB::Sword, protoPB::Sword, protoPB::ZhiXueCao,
                                                    protoPB::StealthBall};

    // The prop to use at `now`, when one is due; `near`: a player is near.
    std::optional<protoPB::EPropType> Next(double now, bool near);

  private:
    std::optional<double> last_;
    std::size_t turn_ = 0;
};
