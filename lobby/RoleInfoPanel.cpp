/*
 * Fills the lobby's profile display from the shared profile in Global and the level table.
 * Refresh, run on each enable, writes the labels and bars, then empties the grid and appends cells
 * for props and then for materials. Both bag functions are static and go through FillCells, so
 * other panels can reuse them with their own template, parent and callback. Only prop cells are
 * given a callback here, and it leads through OnClickPropItem to the big icon and the description.
 */
#include "lobby/RoleInfoPanel.h"

#include <string>

#include <fmt/format.h>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Log.h"

namespace {

// value / max for a bar; a maximum of 0 (or a missing level row) shows an empty bar, not NaN.
float Ratio(std::int32_t value, std::int32_t max) {
    // The cast comes before the division, since dividing the integers would drop the fraction: 30
    // of 120 gives 0.25, not 0. Nothing clamps the result, so 150 of 120 gives 1.25.
    return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
}

// One cell per bag entry, in the bag's order, under viewContent.
template <class Entries, class TypeOf>
std::vector<InfoItem*> FillCells(const Entries& entries, const engine::TemplateRef& itemPrefab,
                                 engine::Transform* viewContent, const InfoItem::ClickEvent& callback,
                                 TypeOf typeOf) {
    std::vector<InfoItem*> cells;
    // The type comes from typeOf on the entry, not from the pair's key, because props and
    // materials name that accessor differently.
    for (const auto& [type, entry] : entries) {
        InfoItem* item = InfoItem::Create(itemPrefab, viewContent);
        // A failed creation ends the fill; cells made before it are kept and returned.
        if (item == nullptr) break;
        cells.push_back(item->Init(typeOf(entry), entry.count(), callback));
    }
    return cells;
}

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

std::vector<InfoItem*> RoleInfoPanel::BagPropScrollView(const engine::TemplateRef& itemPrefab,
                                                        engine::Transform* viewContent,
                                                        const InfoItem::ClickEvent& callback) {
    const auto profile = Global::Instance().RoleInfo;
    if (!profile) return {};
    return FillCells(profile->Props(), itemPrefab, viewContent, callback,
                     [](const protoPB::PropItem& prop) { return prop.proptype(); });
}

std::vector<InfoItem*> RoleInfoPanel::BagMaterialView(const engine::TemplateRef& itemPrefab,
                                                      engine::Transform* viewContent,
                                                      const InfoItem::ClickEvent& callback) {
    const auto profile = Global::Instance().RoleInfo;
    if (!profile) return {};
    return FillCells(profile->Materials(), itemPrefab, viewContent, callback,
                     [](const protoPB::PropMaterialItem& material) { return material.type(); });
}

void RoleInfoPanel::OnEnable() {
    Refresh();
}

void RoleInfoPanel::Refresh() {
    const auto profile = Global::Instance().RoleInfo;
    if (!profile) {
        engine::Log::Warning("profile panel shown without a profile");
        return;
    }
    // The maxima and the damage bonus belong to the level row, while current blood and experience
    // belong to the profile. Without a row the three values are 0, so a player with 80 blood reads
    // 80 / 0 beside an empty bar.
    const auto level = Global::Instance().LevelData.GetLevelCfg(profile->Level());
    if (!level) engine::Log::Warning(fmt::format("no level row for level {}", profile->Level()));
    const std::int32_t damage = level ? level->damagebonus() : 0;
    const std::int32_t maxBlood = level ? level->blood() : 0;
    const std::int32_t maxExp = level ? level->exp() : 0;

    SetText(levelTxt, "等级: " + std::to_string(profile->Level()));
    SetText(cubeTxt, "方块: " + std::to_string(profile->Cube()));
    SetText(goldTxt, "金条: " + std::to_string(profile->Coin()));
    SetText(damageTxt, "伤害: +" + std::to_string(damage));
    SetText(bloodTxt, fmt::format("{} / {}", profile->Blood(), maxBlood));
    if (bloodSlider) bloodSlider->SetValue(Ratio(profile->Blood(), maxBlood));
    SetText(expTxt, fmt::format("{} / {}", profile->Exp(), maxExp));
    if (expSlider) expSlider->SetValue(Ratio(profile->Exp(), maxExp));

    // The fill functions only append, so without this each refresh would add a second set of
    // cells.
    ClearScrollView();
    engine::Transform* content = scrollViewContent ? &scrollViewContent->transform() : nullptr;
    // The callback runs later, at a tap, so it holds a handle and tests it then instead of
    // capturing a bare this.
    const engine::Handle<RoleInfoPanel> self(this);
    BagPropScrollView(propInfoPrefab, content, [self](InfoItem& item) {
        if (self) self->OnClickPropItem(item);
    });
    // Materials get no callback, so tapping one does not reach OnClickPropItem.
    BagMaterialView(propInfoPrefab, content, nullptr);
}

void RoleInfoPanel::ClearScrollView() {
    if (!scrollViewContent) return;
    const auto& children = scrollViewContent->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children without an InfoItem are not cells and stay where they are.
        if (auto* item = (*it)->GetComponent<InfoItem>()) {
            // Taken off the grid now, so the new cells take the first places.
            item->gameObject().SetActive(false);
            item->Destroy();
        }
    }
}

void RoleInfoPanel::OnClickPropItem(InfoItem& item) {
    if (propBigIcon) {
        // The icon object may start inactive; the first tap turns it on.
        if (!propBigIcon->gameObject().activeSelf()) propBigIcon->gameObject().SetActive(true);
        propBigIcon->SetSprite(item.GetCurSprite());
    }
    const auto prop = Global::Instance().PropCfg.GetPropItem(item.PropType());
    if (!prop) return;
    // With a count of 3 this gives the name, × 3, and the description on the next line.
    SetText(propInfoTxt, fmt::format(propInfoFormat, prop->name(), item.Count(), prop->description()));
}

void RoleInfoPanel::RegisterType() {
    engine::ComponentRegistry::Register<RoleInfoPanel>(
        "RoleInfoPanel", [](engine::FieldBinder<RoleInfoPanel>& b) {
            b.Field("levelTxt", &RoleInfoPanel::levelTxt)
                .Field("cubeTxt", &RoleInfoPanel::cubeTxt)
                .Field("goldTxt", &RoleInfoPanel::goldTxt)
                .Field("bloodTxt", &RoleInfoPanel::bloodTxt)
                .Field("expTxt", &RoleInfoPanel::expTxt)
                .Field("damageTxt", &RoleInfoPanel::damageTxt)
                .Field("propInfoTxt", &RoleInfoPanel::propInfoTxt)
                .Field("scrollViewContent", &RoleInfoPanel::scrollViewContent)
                .Field("propInfoPrefab", &RoleInfoPanel::propInfoPrefab)
                .Field("propBigIcon", &RoleInfoPanel::propBigIcon)
                .Field("bloodSlider", &RoleInfoPanel::bloodSlider)
                .Field("expSlider", &RoleInfoPanel::expSlider);
        });
}
