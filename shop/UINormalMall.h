#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shop/UIMallPanelBase.h"

class InfoItem;

// The shop panel: the products of one page, the bag and the coins; buys a
// count of the chosen product for coins after checking them locally, and
// applies the server's confirmation to the profile.
class UINormalMall final : public UIMallPanelBase {
  public:
    static constexpr const char* conutFormat = "{0} × {1}";
    static constexpr const char* costFormat = "{0} {1}";

    engine::Handle<engine::Button> buyBtn;
    engine::Handle<engine::Text> costTxt;
    engine::Handle<engine::Text> countTxt;
    engine::Handle<engine::Text> myCoinTxt;
    engine::Handle<engine::GameObject> mallContent;
    engine::Handle<engine::GameObject> bagContent;
    engine::Handle<engine::Slider> countSlider;
    engine::TemplateRef infoItemPrefab;
    std::shared_ptr<const protoPB::MallItem> curSelected;

    void OnSelectItem(InfoItem& item);
    void OnCountSliderChange();
    void OnClickBuy();
    void OnMallResponse(const protoPB::MallBuyResponse& res, bool accepted);

    void Start() override;

    static void RegisterType();

  protected:
    void OnPendingChanged() override;

  private:
    void InitProduces();
    void RefreshUIData();
    std::int32_t Count() const { return SliderCount(countSlider); }
    void ShowCount(std::int32_t count);
    // The slider's maximum: what the coins buy, coins whatever the currency.
    static std::int32_t MostAffordable(const protoPB::MallItem& product);
};
