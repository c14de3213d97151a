#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shop/UIMallPanelBase.h"

class InfoItem;

// The crafting panel: one product per recipe, the chosen product's needed
// materials and description, a count up to what the bag allows, and the
// server's confirmation applied to the profile.
class PropMakePanel final : public UIMallPanelBase {
  public:
    static constexpr const char* infoFormat = "[{0}]\r\n{1}\r\n";
    static constexpr const char* countFormat = "合成数量：{0}";
    static constexpr std::int32_t MaxCount = 2147483647;

    engine::TemplateRef propItemPrefab;
    engine::Handle<engine::GameObject> productContent;
    engine::Handle<engine::GameObject> materialContent;
    engine::Handle<engine::GameObject> bagPropContent;
    engine::Handle<engine::Text> productInfoTxt;
    engine::Handle<engine::Text> countTxt;
    engine::Handle<engine::Slider> countSlider;
    engine::Handle<engine::Button> makeBtn;
    protoPB::EPropType curSelectProp = protoPB::PropNone;

    void OnSelectProduct(InfoItem& item);
    void OnCountChange();
    void OnClickRequestMake();
    void OnMakeResponse(const protoPB::MakePropResponse& res, bool accepted);

    // How many products the bag's materials make: the least of each material's
    // count divided by the need, 0 when one is missing or a need is not positive.
    static std::int32_t MaxCanMake(const protoPB::PropMakeFormula& formula);

    void Start() override;

    static void RegisterType();

  protected:
    void OnPendingChanged() override { OnCountChange(); }

  private:
    void InitProductList();
    void RefreshMaterialContent(const protoPB::PropMakeFormula& formula);
    void SetMaxCanMakeCount(const protoPB::PropMakeFormula& formual);
    void ShowMakePropInfo(const protoPB::PropMakeFormula& formula);
    void FillBag();
    std::int32_t Count() const { return SliderCount(countSlider); }
};
