#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "protocol/protoPB.pb.h"

// The prop and skill table ("Config/PropCfg"), keyed by each record's SkillId.
class PropConfig {
  public:
    using Table = KeyedTable<protoPB::EPropType, protoPB::SkillJsonStruct>;
    static constexpr std::string_view assetPath = "Config/PropCfg";

    PropConfig() = default;  // empty table
    explicit PropConfig(const ConfigReader& read);

    // Null, silently, when the table has no such prop.
    std::shared_ptr<const protoPB::SkillJsonStruct> GetPropItem(protoPB::EPropType type) const;
    // Every record in asset order.
    const std::vector<Table::Entry>& AllProps() const { return propCfgDict.Entries(); }

    // A buffer's EffectParam: empty gives RfNone; otherwise the exact value name.
    // A name of no value logs an error line and gives RfNone.
    static protoPB::ERoleField GetBufferRoleField(std::string_view text);

  private:
    Table propCfgDict;
};
