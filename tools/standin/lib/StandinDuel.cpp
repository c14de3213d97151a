#include "tools/standin/lib/StandinDuel.h"

#include <iterator>

std::optional<protoPB::EPropType> StandinDuel::Next(double now, bool near) {
    if (!near) {
        last_.reset();  // a player coming back near is met at once
        return std::nullopt;
    }
    if (last_ && now - *last_ < kEvery) return std::nullopt;
    last_ = now;
    const protoPB::EPropType use = kTurns[turn_ % std::size(kTurns)];
    ++turn_;
    return use;
}
