#pragma once

#include <memory>
#include <string_view>

#include "data/ConfigStore.h"
#include "data/KeyedTable.h"
#include "data/SpriteLoader.h"
#include "engine/core/Template.h"
#include "protocol/protoPB.pb.h"

// The crafting-material table (Global::ConfigPath + "PropMaterialCfg").
class PropMaterialConfig {
  public:
    static constexpr std::string_view prefabPathRoot = "Prefab/PropMaterial/";
    static constexpr std::string_view texturePathRoot = "Texture/PropMaterial/";

    PropMaterialConfig() = default;  // empty table
    PropMaterialConfig(std::string_view folder, const ConfigReader& read);

    // Logs "cant find prop material :<name>" and gives null when absent.
    std::shared_ptr<const protoPB::PropMaterialCfg> GetMaterial(protoPB::EPropMaterial type) const;
    // The material's map template; logs "cant find prefab:<path>" when it does not load.
    std::shared_ptr<const engine::Template> GetPrefab(protoPB::EPropMaterial type) const;
    // The material's picture, or null (only a missing record logs).
    SpriteLoader::Ptr GetTexture(protoPB::EPropMaterial type) const;

  private:
    KeyedTable<protoPB::EPropMaterial, protoPB::PropMaterialCfg> data;
};
