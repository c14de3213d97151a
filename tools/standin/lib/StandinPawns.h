#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "data/ConfigStore.h"
#include "data/PawnCfg.h"
#include "protocol/protoPB.pb.h"
#include "tools/standin/lib/StandinRoomMatch.h"

// One room's computer-driven pawns on scripted rules: each activity area of
// the scene keeps between its minimum and maximum count, spawning at its
// interval; every check period a pawn chases the nearest player in reach or
// wanders and idles, and attacks one close by at its attack rate. Player hits
// take its blood; at 0 it dies, dropping its bag, and the area refills later.
class StandinPawns {
  public:
    // Pawn ids start above any seat's id in the room.
    static constexpr std::int32_t kFirstId = 101;
    static constexpr float kChaseRange = 60.0f;
    static constexpr float kAttackRange = 20.0f;
    static constexpr float kAreaRadius = 25.0f;
    // The all-AI reply holds at most this many; the rest follow as spawn actions.
    static constexpr std::size_t kReplyPawns = 60;

    using Send = std::function<void(protoPB::EClientMsg, const std::vector<std::uint8_t>&)>;
    // A pawn's attack echoed on a player, for the blood the match keeps.
    using Struck = std::function<void(std::int32_t pawn, const protoPB::Vector& from, std::int32_t player,
                                      protoPB::EPropType prop)>;
    struct Area {
        std::int32_t id = 0;
        std::int32_t aiType = 0;
        float x = 0.0f, y = 0.0f;
        float checkRate = 1.0f;
        std::int32_t maxCount = 0, minCount = 0;
        float spawnInterval = 5.0f;
        double nextSpawnAt = 0.0;
    };
    struct Pawn {
        std::int32_t id = 0;
        std::int32_t area = 0;
        std::int32_t aiType = 0;
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float tx = 0.0f, ty = 0.0f;
        bool moving = false;
        std::int32_t blood = 1;
        double nextCheckAt = 0.0;
        double nextAttackAt = 0.0;
    };
    struct Target {
        std::int32_t id = 0;
        float x = 0.0f, y = 0.0f;
    };

    // The activity areas of a scene layout ("ActiveRange" components, placed
    // by their objects); a layout without them gives none.
    static std::vector<Area> AreasOf(std::string_view layout);

    StandinPawns(const PawnCfg& table, std::vector<Area> areas, std::uint32_t seed = 7);

    void Tick(double now, const std::vector<Target>& players, const Send& send, const Struck& struck = {});
    // The reply to ReqAllAIData, then as many single spawn actions as did not fit.
    std::vector<std::vector<std::uint8_t>> AllAI() const;
    // A hit of `value` (negative hurts). True when the pawn is known; a death
    // goes out at the next tick, after the echo that caused it.
    bool Hit(std::int32_t id, std::int32_t value, StandinRoomMatch& match);
    const Pawn* Find(std::int32_t id) const;
    const std::map<std::int32_t, Pawn>& Pawns() const { return pawns_; }

  private:
    void Refill(Area& area, double now, const Send& send);
    void Spawn(Area& area, double now, const Send& send);
    void Think(Pawn& pawn, double now, const std::vector<Target>& players, const Send& send,
               const Struck& struck);
    void Walk(Pawn& pawn, float dt);
    void MoveTo(Pawn& pawn, float x, float y, const Send& send);
    void Idle(Pawn& pawn, const Send& send);
    protoPB::AIActionSpawnAI SpawnRecord(const Pawn& pawn) const;
    float SpeedOf(const Pawn& pawn) const;

    const PawnCfg& table_;
    std::vector<Area> areas_;
    std::map<std::int32_t, Pawn> pawns_;
    std::vector<std::vector<std::uint8_t>> deaths_;
    std::mt19937 random_;
    std::int32_t nextId_ = kFirstId;
    double last_ = -1.0;
};
