/*
 * Turns one player's finished match into a result message and writes the same totals back to the
 * stored profile, so a second call for that match would pay again.
 */
#include "tools/standin/lib/StandinResult.h"

#include <algorithm>

#include "tools/standin/lib/StandinBag.h"

protoPB::GameResult StandinResult::Settle(protoPB::RoleData& profile, StandinMatchTables& tables,
                                          std::int32_t idInRoom, int pickUps, bool won,
                                          std::int32_t winnerCoins, std::int64_t stored) {
    protoPB::GameResult result;
    result.set_roleid(idInRoom);
    const std::int64_t earned = kMatchExp + std::int64_t{kPickUpExp} * std::max(0, pickUps);
    // With 3 pick-ups and 4 stored, earned is 35: the result shows 39 won, while the profile,
    // which holds the 4, grows by 35.
    result.set_winexp(StandinBag::Clamped(earned + std::max<std::int64_t>(0, stored)));
    result.set_curexp(StandinBag::Clamped(std::int64_t{profile.exp()} + earned));
    result.set_curlv(tables.LevelFor(profile.level(), result.curexp()));
    result.set_iswin(won);
    result.set_rewardcoin(won ? std::max(0, winnerCoins) : 0);
    profile.set_exp(result.curexp());
    profile.set_level(result.curlv());
    profile.set_coin(StandinBag::Clamped(std::int64_t{profile.coin()} + result.rewardcoin()));
    return result;
}
