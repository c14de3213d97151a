/*
 * Fills the application's registry and answers lookups in it. InitGlobalData reads the
 * configuration tables first and then derives the caches, because the prop caches are built by
 * walking PropCfg. Templates asked for by short name go through LoadRes, which puts the shared
 * curRoot in front, so each of its callers sets curRoot beforehand. Lookups by prop type or text
 * key give null or an empty text on a miss and leave the caches as they are.
 */
#include "data/Global.h"

#include <utility>

#include "engine/core/Resources.h"
#include "engine/platform/IniFile.h"
#include "engine/platform/Log.h"

namespace {

constexpr std::string_view kPropRoot = "Prefab/Prop/";
constexpr std::string_view kPropTextureRoot = "Texture/Prop/";
constexpr std::string_view kEffectRoot = "Prefab/ParticleEffect/";
constexpr std::string_view kTriggerRoot = "Prefab/Prop/PropTrigger/";
constexpr std::string_view kOperateRange = "Prefab/Role/OperateRangeComp";
constexpr std::string_view kStringsAsset = "Config/Strings";
constexpr std::string_view kMissionSection = "Mission";

// Red, yellow, blue, green, grey, magenta: the player colours by in-room id.
constexpr std::array<engine::Color, 6> kPlayerColors{{
    {1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.92156863f, 0.015686275f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {0.5f, 0.5f, 0.5f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f},
}};

Global::TemplatePtr LoadTemplate(std::string_view path) {
    return engine::Resources::Load<engine::Template>(path);
}

}  // namespace

Global& Global::Instance() {
    static Global instance;
    return instance;
}

// Colours and reader are set here, so GetColor works before InitGlobalData. A reader given to
// SetConfigReader takes effect at the next InitGlobalData.
Global::Global() : colorWithID(kPlayerColors), configReader(ConfigStore::Reader()) {}

void Global::InitGlobalData() {
    PropCfg = PropConfig(configReader);
    SceneParam = SceneData::Load();
    RoomCfg = RoomData(ConfigPath, configReader);
    LevelData = LevelCfg(ConfigPath, configReader);
    PropMakeData = PropMakeCfg(ConfigPath, configReader);
    MallCfg = MallCfgData(ConfigPath, configReader);
    PropMaterialData = PropMaterialConfig(ConfigPath, configReader);
    PawnData = PawnCfg(configReader);
    // Must follow the loading of PropCfg above; with an empty table both prop caches would come
    // out empty.
    InitPropPrefabs();
    InitColorWithID();
    InitPropInHandPrefabs();
    InitEffectRes();
    InitPropTrigger();
    InitStrings();
}

void Global::InitRoleInfos(const protoPB::RoleData& roleData) {
    // Made in full before it replaces the old profile, so a bad bag leaves that in place.
    RoleInfo = std::make_shared<RoleInfoData>(roleData);
}

void Global::InitPropPrefabs() {
    curRoot = kPropRoot;
    // Cleared first, so that props gone from a reloaded table do not linger.
    propPrefabs.clear();
    texturePathDic.clear();
    for (const auto& [type, prop] : PropCfg.AllProps()) {
        // An entry may hold null: the record names a template the store lacks.
        if (!prop->prefabname().empty()) propPrefabs[type] = LoadRes(prop->prefabname());
        // Only the path is kept; the picture is loaded when GetPropSprite asks for it.
        if (!prop->texturename().empty()) {
            texturePathDic[type] = std::string(kPropTextureRoot) + prop->texturename();
        }
    }
}

void Global::InitColorWithID() {
    colorWithID = kPlayerColors;
}

void Global::InitPropInHandPrefabs() {
    // These are full paths and bypass LoadRes, so curRoot plays no part. The assignment drops all
    // earlier entries.
    propInHandPrefabs = {
        {protoPB::Sword, LoadTemplate("Prefab/Prop/PropInHand/sword")},
        {protoPB::FireBrand, LoadTemplate("Prefab/Prop/PropInHand/firebrand")},
        {protoPB::LongSword, LoadTemplate("Prefab/Prop/PropInHand/longsword")},
        {protoPB::TuLongDao, LoadTemplate("Prefab/Prop/PropInHand/tulongdao")},
    };
}

void Global::InitEffectRes() {
    curRoot = kEffectRoot;
    propEffectPrefabs = {
        {protoPB::FuYellowThunder, LoadRes("ThunderEffect")},
        {protoPB::ZhiXueCao, LoadRes("HealEffect")},
        {protoPB::FuYellowFire, LoadRes("FireBoom")},
    };
    // Warms the store so effects shown by name during a match need no file read.
    engine::Resources::LoadAll<engine::Template>(kEffectRoot);
}

void Global::InitPropTrigger() {
    curRoot = kTriggerRoot;
    propTriggerPrefab = {{protoPB::FuYellowFire, LoadRes("prop_trigger_fu_yellow_fire")}};
}

void Global::InitStrings() {
    stringDict.clear();
    // An unset reader counts as a missing asset; calling an empty std::function would throw.
    const auto text = configReader ? configReader(kStringsAsset) : std::nullopt;
    if (!text) return;
    const engine::IniFile ini = engine::IniFile::Parse(*text);
    for (const auto& [key, value] : ini.Section(kMissionSection)) {
        // emplace keeps the value already there, should a key come twice.
        stringDict.emplace(key, value);
    }
}

// With curRoot at "Prefab/ParticleEffect/", the name "FireBoom" loads
// "Prefab/ParticleEffect/FireBoom".
Global::TemplatePtr Global::LoadRes(std::string_view name) const {
    return LoadTemplate(curRoot + std::string(name));
}

// Null means either no entry or an entry whose template was not found; callers cannot tell the two
// apart. Using find rather than [] adds no entry for an unknown type.
Global::TemplatePtr Global::Lookup(const TemplateCache& cache, protoPB::EPropType type) {
    const auto it = cache.find(type);
    return it == cache.end() ? nullptr : it->second;
}

Global::TemplatePtr Global::GetPropPrefab(protoPB::EPropType type) const {
    return Lookup(propPrefabs, type);
}

Global::TemplatePtr Global::GetPropTriggerPrefab(protoPB::EPropType type) const {
    return Lookup(propTriggerPrefab, type);
}

Global::TemplatePtr Global::PropInHandPrefab(protoPB::EPropType type) const {
    return Lookup(propInHandPrefabs, type);
}

Global::TemplatePtr Global::GetPropEffectPrefab(protoPB::EPropType type) const {
    return Lookup(propEffectPrefabs, type);
}

Global::TemplatePtr Global::GetPropEffectPrefab(std::string_view name) {
    // Set on every call, as the last user of curRoot may have left another folder there; this is
    // why the method is not const.
    curRoot = kEffectRoot;
    return LoadRes(name);
}

std::string Global::GetTexturePath(protoPB::EPropType type) const {
    const auto it = texturePathDic.find(type);
    return it == texturePathDic.end() ? std::string() : it->second;
}

SpriteLoader::Ptr Global::GetPropSprite(protoPB::EPropType type) const {
    const std::string path = GetTexturePath(type);
    if (!path.empty()) {
        if (auto sprite = SpriteLoader::Load(path)) return sprite;
    }
    // Reached both when the prop has no texture, with nothing after the colon, and when loading
    // its path failed.
    engine::Log::Error("load image failed:" + path);
    return nullptr;
}

Global::TemplatePtr Global::GetRoleOpRangePrefab() const {
    return LoadTemplate(kOperateRange);
}

engine::Color Global::GetColor(std::int32_t idInRoom) const {
    const std::int32_t n = static_cast<std::int32_t>(colorWithID.size());
    // The remainder of a negative number is negative or zero in C++, hence the second step: for
    // -1, -1 % 6 = -1, plus 6 is 5, the last colour. Id 7 gives 1, the second.
    return colorWithID[static_cast<std::size_t>(((idInRoom % n) + n) % n)];
}

std::string Global::GetStrings(std::string_view key) const {
    // The map is keyed by std::string and its find takes no string_view, so the key is copied.
    const auto it = stringDict.find(std::string(key));
    return it == stringDict.end() ? std::string() : it->second;
}
