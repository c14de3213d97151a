#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/items/InfoItem.h"

// The lobby's profile panel: level, cubes, coins, damage, blood and
// experience, and the bag in cells; a tapped prop shows its big icon and
// description. Refreshes itself each time it is shown.
class RoleInfoPanel final : public engine::Component {
  public:
    static constexpr const char* propInfoFormat = "{0} × {1}\r\n{2}";

    engine::Handle<engine::Text> levelTxt;
    engine::Handle<engine::Text> cubeTxt;
    engine::Handle<engine::Text> goldTxt;
    engine::Handle<engine::Text> bloodTxt;
    engine::Handle<engine::Text> expTxt;
    engine::Handle<engine::Text> damageTxt;
    engine::Handle<engine::Text> propInfoTxt;
    engine::Handle<engine::RectTransform> scrollViewContent;
    engine::TemplateRef propInfoPrefab;
    engine::Handle<engine::Image> propBigIcon;
    engine::Handle<engine::Slider> bloodSlider;
    engine::Handle<engine::Slider> expSlider;

    // One cell per prop (or material) of the profile's bag, in bag order,
    // appended under viewContent (which they do not clear). Shared with the
    // shop and crafting panels. Nothing without a profile or a template.
    static std::vector<InfoItem*> BagPropScrollView(const engine::TemplateRef& itemPrefab,
                                                    engine::Transform* viewContent,
                                                    const InfoItem::ClickEvent& callback);
    static std::vector<InfoItem*> BagMaterialView(const engine::TemplateRef& itemPrefab,
                                                  engine::Transform* viewContent,
                                                  const InfoItem::ClickEvent& callback);

    void Refresh();
    void ClearScrollView();
    void OnClickPropItem(InfoItem& item);

    void OnEnable() override;

    static void RegisterType();
};
