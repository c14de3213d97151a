#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "engine/core/Template.h"
#include "protocol/protoPB.pb.h"

// The computer-driven pawn table ("Config/AICfg"), keyed by the pawn type
// number that the server's spawn action names.
class PawnCfg {
  public:
    static constexpr std::string_view assetPath = "Config/AICfg";
    static constexpr std::string_view prefabRoot = "Prefab/Role/";

    PawnCfg() = default;  // empty table
    explicit PawnCfg(const ConfigReader& read);

    // Null, silently, for an unknown type.
    std::shared_ptr<const protoPB::PawnCfgData> GetPawnCfg(std::int32_t id) const;
    // The pawn's template, asked of the store on every call; null, silently,
    // without a record or a template.
    std::shared_ptr<const engine::Template> GetPrefab(std::int32_t id) const;

  private:
    KeyedTable<std::int32_t, protoPB::PawnCfgData> data;
};
