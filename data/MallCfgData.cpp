/*
 * Loads the shop pages into a table keyed by tag and answers questions about pages, items, price
 * texts and prop numbers. The item lookup goes through the page lookup, so a missing page is
 * logged in one place. The two static helpers use no table and work without a loaded asset.
 */
#include "data/MallCfgData.h"

#include "data/ConfigAsset.h"
#include "engine/platform/Log.h"
#include "protocol/EnumText.h"

MallCfgData::MallCfgData(std::string_view folder, const ConfigReader& read) {
    const std::string path = std::string(folder) + "MallCfg";
    const auto list = ConfigAsset::Load<protoPB::MallList>(read, path, "load mallconfig failed !");
    if (!list) return;
    ConfigAsset::Index(
        data, list, list->tags(), [](const protoPB::MallTag& r) { return r.tag(); }, path);
}

std::shared_ptr<const protoPB::MallTag> MallCfgData::GetMallTagData(protoPB::EMallTag tag) const {
    auto page = data.Find(tag);
    if (!page) engine::Log::Error("cant find malltag type:" + EnumName(tag));
    return page;
}

std::shared_ptr<const protoPB::MallItem> MallCfgData::GetMallItem(protoPB::EMallTag tag,
                                                                  std::int32_t productId) const {
    const auto page = GetMallTagData(tag);
    if (!page) return nullptr;
    for (const auto& item : page->itemlist()) {
        // The pointer aims at the item but shares ownership of its page, so the item stays valid
        // for as long as the caller holds it, even after the table is gone.
        if (item.produceid() == productId) return std::shared_ptr<const protoPB::MallItem>(page, &item);
    }
    return nullptr;
}

std::string MallCfgData::GetPriceType(protoPB::EPriceType type) {
    switch (type) {
        case protoPB::PTRMB:
            return "￥";
        case protoPB::PTCube:
            return "方块";
        default:
            return "金币";
    }
}

std::int32_t MallCfgData::GetSubType(const protoPB::MallItem& item) {
    if (item.producttype() != protoPB::ProduceProp) return -1;
    if (const auto prop = ParseEnumName<protoPB::EPropType>(item.subproducttype())) return *prop;
    engine::Log::Error("mall item " + std::to_string(item.produceid()) +
                       " names no prop type:" + item.subproducttype());
    return -1;
}
