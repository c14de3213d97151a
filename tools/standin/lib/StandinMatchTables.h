#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/ConfigStore.h"
#include "data/LevelCfg.h"
#include "data/PropConfig.h"
#include "data/RoomData.h"
#include "tools/standin/lib/StandinArena.h"

// What the match's scripted rules read: the room table (scene, game time,
// spawn rules, the winner's coins), the level table, the prop table and the
// layouts of the match scenes. Read at first use, once; a layout once per scene.
class StandinMatchTables {
  public:
    // An empty reader reads the shipped tables and layouts.
    explicit StandinMatchTables(ConfigReader read = {});

    std::shared_ptr<const protoPB::RoomConfig> Room(protoPB::EGameType type);
    std::shared_ptr<const protoPB::SkillJsonStruct> Prop(protoPB::EPropType type);
    const StandinArena& Arena(protoPB::EGameType type);
    // The full blood of a player of `level`, as the client shows it; 0 without a record.
    std::int32_t MaxBlood(std::int32_t level);
    // The level reached with `exp` in all, from `level` on (never lower, at least
    // 1): each level's Exp is the total that reaches the next one.
    std::int32_t LevelFor(std::int32_t level, std::int64_t exp);

  private:
    void Load();

    ConfigReader read_;
    bool loaded_ = false;
    RoomData rooms_;
    LevelCfg levels_;
    PropConfig props_;
    std::map<std::string, StandinArena> arenas_;  // by scene name
};
