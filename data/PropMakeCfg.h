#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "protocol/protoPB.pb.h"

// The crafting table ("<folder>PropMakeCfg"): one recipe per craftable prop.
class PropMakeCfg {
  public:
    using Table = KeyedTable<protoPB::EPropType, protoPB::PropMakeFormula>;

    PropMakeCfg() = default;  // empty table
    PropMakeCfg(std::string_view folder, const ConfigReader& read);

    // Logs "cant find prop type :<name>" and gives null when the prop has no recipe.
    std::shared_ptr<const protoPB::PropMakeFormula> GetFormual(protoPB::EPropType prop) const;
    // Every recipe in asset order: the order the crafting panel lists them in.
    const std::vector<Table::Entry>& Data() const { return data.Entries(); }

  private:
    Table data;
};
