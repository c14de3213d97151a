/*
 * Indexes the material records by type and derives a template or a picture from a record's file
 * names. Both asset getters start from GetMaterial, which logs a missing record, so they return
 * null without a second line. Assets are asked for on each call; the table itself keeps only the
 * records.
 */
#include "data/PropMaterialConfig.h"

#include <string>

#include "data/ConfigAsset.h"
#include "engine/core/Resources.h"
#include "engine/platform/Log.h"
#include "protocol/EnumText.h"

PropMaterialConfig::PropMaterialConfig(std::string_view folder, const ConfigReader& read) {
    const std::string path = std::string(folder) + "PropMaterialCfg";
    const auto list = ConfigAsset::Load<protoPB::PropMaterialList>(read, path, "PropMaterialCfg is null");
    if (!list) return;
    ConfigAsset::Index(
        data, list, list->data(), [](const protoPB::PropMaterialCfg& r) { return r.type(); }, path);
}

std::shared_ptr<const protoPB::PropMaterialCfg> PropMaterialConfig::GetMaterial(
    protoPB::EPropMaterial type) const {
    auto material = data.Find(type);
    if (!material) engine::Log::Error("cant find prop material :" + EnumName(type));
    return material;
}

std::shared_ptr<const engine::Template> PropMaterialConfig::GetPrefab(protoPB::EPropMaterial type) const {
    const auto material = GetMaterial(type);
    if (!material) return nullptr;
    const std::string path = std::string(prefabPathRoot) + material->prefab();
    auto prefab = engine::Resources::Load<engine::Template>(path);
    if (!prefab) engine::Log::Error("cant find prefab:" + path);
    return prefab;
}

SpriteLoader::Ptr PropMaterialConfig::GetTexture(protoPB::EPropMaterial type) const {
    const auto material = GetMaterial(type);
    if (!material) return nullptr;
    // A picture that does not load is passed on as null with no error line here, unlike a missing
    // template.
    return SpriteLoader::Load(std::string(texturePathRoot) + material->texture());
}
