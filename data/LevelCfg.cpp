/*
 * Builds the level table once, in the constructor, from the asset named by the folder plus
 * "LevCfg"; both lookups then read that index, and a failed load leaves it empty.
 */
#include "data/LevelCfg.h"

#include <string>

#include "data/ConfigAsset.h"

LevelCfg::LevelCfg(std::string_view folder, const ConfigReader& read) {
    const std::string path = std::string(folder) + "LevCfg";
    const auto list = ConfigAsset::Load<protoPB::LevelCfgList>(read, path, "LevCfg is null");
    if (!list) return;
    ConfigAsset::Index(
        data, list, list->data(), [](const protoPB::LevelConfig& r) { return r.lev(); }, path);
}

std::shared_ptr<const protoPB::LevelConfig> LevelCfg::GetLevelCfg(std::int32_t level) const {
    return data.Find(level);
}

std::int32_t LevelCfg::GetMaxBlood(std::int32_t level) const {
    const auto record = data.Find(level);
    return record ? record->blood() : 0;
}
