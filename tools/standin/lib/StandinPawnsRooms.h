#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/ConfigStore.h"
#include "data/PawnCfg.h"
#include "data/RoomData.h"
#include "tools/standin/lib/StandinPawns.h"
#include "tools/standin/lib/StandinSpells.h"

struct StandinRoom;
class StandinArena;

// The pawns and spells of every room the match runs, made with the room's
// first tick from its scene's activity areas, and dropped with its match.
class StandinPawnsRooms {
  public:
    using Send = StandinPawns::Send;

    explicit StandinPawnsRooms(ConfigReader read = {});

    // The ReqAllAIData reply and the spawn actions that did not fit in it.
    std::vector<std::vector<std::uint8_t>> AllAI(const StandinRoom& room);
    void Run(StandinRoom& room, double now, const std::vector<StandinSpells::Role>& players,
             const StandinArena& arena, const Send& send, const StandinPawns::Struck& struck = {},
             const StandinSpells::Hit& hurt = {});
    void Forget(std::int32_t roomId);
    // A prop use the match confirmed: a weapon on a pawn, a flying or a ground
    // spell. The effect gets its target or direction filled in.
    void OnUse(StandinRoom& room, std::int32_t user, const protoPB::SkillJsonStruct& record,
               std::int32_t targetRole, const std::vector<StandinSpells::Role>& players, double now,
               protoPB::SkillEffect& effect);
    StandinPawns* PawnsOf(std::int32_t roomId);

  private:
    struct Room {
        std::unique_ptr<StandinPawns> pawns;
        StandinSpells spells;
    };
    Room& Of(const StandinRoom& room);
    std::vector<StandinSpells::Role> Roles(const Room& r,
                                           const std::vector<StandinSpells::Role>& players) const;

    ConfigReader read_;
    PawnCfg table_;
    RoomData scenes_;
    bool loaded_ = false;
    std::map<std::int32_t, Room> rooms_;
};
