/*
 * Indexes the pawn records by id at construction and turns a record's prefab name into a template
 * on request. An asset that fails to load leaves the table empty, so both lookups give null.
 */
#include "data/PawnCfg.h"

#include <string>

#include "data/ConfigAsset.h"
#include "engine/core/Resources.h"

PawnCfg::PawnCfg(const ConfigReader& read) {
    const std::string path(assetPath);
    const auto list = ConfigAsset::Load<protoPB::PawnCfgArray>(read, path, "AICfg is null");
    if (!list) return;
    ConfigAsset::Index(
        data, list, list->data(), [](const protoPB::PawnCfgData& r) { return r.id(); }, path);
}

std::shared_ptr<const protoPB::PawnCfgData> PawnCfg::GetPawnCfg(std::int32_t id) const {
    return data.Find(id);
}

std::shared_ptr<const engine::Template> PawnCfg::GetPrefab(std::int32_t id) const {
    const auto pawn = data.Find(id);
    if (!pawn) return nullptr;
    return engine::Resources::Load<engine::Template>(std::string(prefabRoot) + pawn->prefab());
}
