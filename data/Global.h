#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/ConfigStore.h"
#include "data/LevelCfg.h"
#include "data/MallCfgData.h"
#include "data/PawnCfg.h"
#include "data/PropConfig.h"
#include "data/PropMakeCfg.h"
#include "data/PropMaterialConfig.h"
#include "data/RoleInfoData.h"
#include "data/RoomData.h"
#include "data/SceneData.h"
#include "data/SpriteLoader.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "protocol/protoPB.pb.h"

// The application-wide registry: configuration tables, prop templates and
// texture paths, player colours, the mission texts and the player's profile.
// Made on first use, kept for the whole run; main thread only.
class Global {
  public:
    using TemplatePtr = std::shared_ptr<const engine::Template>;

    static Global& Instance();

    // The resource folder of the configuration assets.
    static inline std::string ConfigPath = "Config/";

    // Builds every table and cache anew, replacing the previous ones whole;
    // the profile is kept. Missing or broken assets are logged and left empty.
    void InitGlobalData();
    // Replaces the profile. Throws ProtocolError when the bag does not parse,
    // and the previous profile stays.
    void InitRoleInfos(const protoPB::RoleData& roleData);

    // Cache lookups; null, silently, for a prop without that template.
    TemplatePtr GetPropPrefab(protoPB::EPropType type) const;
    TemplatePtr GetPropTriggerPrefab(protoPB::EPropType type) const;
    TemplatePtr PropInHandPrefab(protoPB::EPropType type) const;
    TemplatePtr GetPropEffectPrefab(protoPB::EPropType type) const;
    // "Prefab/ParticleEffect/" + name, asked of the store on every call.
    TemplatePtr GetPropEffectPrefab(std::string_view name);
    // "Texture/Prop/" + the prop's TextureName, or the empty text.
    std::string GetTexturePath(protoPB::EPropType type) const;
    // Logs "load image failed:<path>" and gives null when there is no picture.
    SpriteLoader::Ptr GetPropSprite(protoPB::EPropType type) const;
    TemplatePtr GetRoleOpRangePrefab() const;
    // Colours repeat every six ids; a negative id (no room yet) wraps too.
    engine::Color GetColor(std::int32_t idInRoom) const;
    // The mission text under key in the string table, or the empty text.
    std::string GetStrings(std::string_view key) const;

    // Where InitGlobalData takes configuration bytes from (tests, benchmarks).
    void SetConfigReader(ConfigReader read) { configReader = std::move(read); }

    SceneData SceneParam;
    PropConfig PropCfg;
    PawnCfg PawnData;
    RoomData RoomCfg;
    LevelCfg LevelData;
    // Absent until the first login; shared so a holder survives a re-login.
    std::shared_ptr<RoleInfoData> RoleInfo;
    PropMakeCfg PropMakeData;
    PropMaterialConfig PropMaterialData;
    MallCfgData MallCfg;

  private:
    using TemplateCache = std::unordered_map<protoPB::EPropType, TemplatePtr>;

    Global();
    void InitPropPrefabs();
    void InitColorWithID();
    void InitPropInHandPrefabs();
    void InitEffectRes();
    void InitPropTrigger();
    void InitStrings();
    TemplatePtr LoadRes(std::string_view name) const;
    static TemplatePtr Lookup(const TemplateCache& cache, protoPB::EPropType type);

    std::unordered_map<protoPB::EPropType, std::string> texturePathDic;
    TemplateCache propPrefabs;
    TemplateCache propTriggerPrefab;
    TemplateCache propInHandPrefabs;
    TemplateCache propEffectPrefabs;
    std::array<engine::Color, 6> colorWithID{};
    std::unordered_map<std::string, std::string> stringDict;
    std::string curRoot;
    ConfigReader configReader;
};
