#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "protocol/protoPB.pb.h"

// The shop table ("<folder>MallCfg"): one page per EMallTag.
class MallCfgData {
  public:
    MallCfgData() = default;  // empty table
    MallCfgData(std::string_view folder, const ConfigReader& read);

    // Logs "cant find malltag type:<name>" and gives null when the page has no record.
    std::shared_ptr<const protoPB::MallTag> GetMallTagData(protoPB::EMallTag tag) const;
    // The page's first item with that product id; a missing page logs as above,
    // a missing item gives null silently.
    std::shared_ptr<const protoPB::MallItem> GetMallItem(protoPB::EMallTag tag, std::int32_t productId) const;

    // The currency's text: "￥", "方块", and "金币" for every other value.
    static std::string GetPriceType(protoPB::EPriceType type);
    // The prop number of a ProduceProp item (from its SubProductType name); -1 for
    // any other product, and -1 with an error line when the name is no prop's.
    static std::int32_t GetSubType(const protoPB::MallItem& item);

  private:
    KeyedTable<protoPB::EMallTag, protoPB::MallTag> data;
};
