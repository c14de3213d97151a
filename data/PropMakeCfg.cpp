/*
 * Indexes the recipes by the prop they make at construction, then serves lookups from that index.
 * After a failed load the table is empty, so each GetFormual call logs and gives null.
 */
#include "data/PropMakeCfg.h"

#include <string>

#include "data/ConfigAsset.h"
#include "engine/platform/Log.h"
#include "protocol/EnumText.h"

PropMakeCfg::PropMakeCfg(std::string_view folder, const ConfigReader& read) {
    const std::string path = std::string(folder) + "PropMakeCfg";
    const auto list = ConfigAsset::Load<protoPB::PropMakeFormulaList>(read, path, "PropMakeCfg is null");
    if (!list) return;
    ConfigAsset::Index(
        data, list, list->data(), [](const protoPB::PropMakeFormula& r) { return r.prop(); }, path);
}

std::shared_ptr<const protoPB::PropMakeFormula> PropMakeCfg::GetFormual(protoPB::EPropType prop) const {
    auto formula = data.Find(prop);
    if (!formula) engine::Log::Error("cant find prop type :" + EnumName(prop));
    return formula;
}
