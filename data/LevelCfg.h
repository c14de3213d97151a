#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "protocol/protoPB.pb.h"

// The level table ("<folder>LevCfg"), keyed by level number.
class LevelCfg {
  public:
    LevelCfg() = default;  // empty table
    LevelCfg(std::string_view folder, const ConfigReader& read);

    // Null, silently, for a level without a record.
    std::shared_ptr<const protoPB::LevelConfig> GetLevelCfg(std::int32_t level) const;
    // The level's full blood; 0 without a record, so callers dividing by it must check.
    std::int32_t GetMaxBlood(std::int32_t level) const;

  private:
    KeyedTable<std::int32_t, protoPB::LevelConfig> data;
};
