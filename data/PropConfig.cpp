/*
 * Indexes the prop records at construction and looks them up by prop type; a failed load leaves
 * the table empty. The role-field parser is static and uses no table.
 */
#include "data/PropConfig.h"

#include <string>

#include "data/ConfigAsset.h"
#include "engine/platform/Log.h"
#include "protocol/EnumText.h"

PropConfig::PropConfig(const ConfigReader& read) {
    const std::string path(assetPath);
    const auto list = ConfigAsset::Load<protoPB::SkillJsonArray>(read, path, "PropCfg is null");
    if (!list) return;
    // The key is the record's SkillId, not its PropType field.
    ConfigAsset::Index(
        propCfgDict, list, list->itemlist(),
        [](const protoPB::SkillJsonStruct& r) { return static_cast<protoPB::EPropType>(r.skillid()); }, path);
}

std::shared_ptr<const protoPB::SkillJsonStruct> PropConfig::GetPropItem(protoPB::EPropType type) const {
    return propCfgDict.Find(type);
}

protoPB::ERoleField PropConfig::GetBufferRoleField(std::string_view text) {
    // Empty text is an ordinary case and returns before the parse, so it writes no error line.
    if (text.empty()) return protoPB::RfNone;
    if (const auto field = ParseEnumName<protoPB::ERoleField>(text)) return *field;
    engine::Log::Error("unknown role field:" + std::string(text));
    return protoPB::RfNone;
}
