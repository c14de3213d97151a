/*
 * Lets the player buy from one shop page: a tapped product cell becomes curSelected, the slider
 * sets a count, and the buy button sends one request for that pair. The page comes from mallType,
 * which therefore has to be set before Start runs. While curSelected is null, the slider callback
 * does nothing and a buy tap sends nothing. Nothing here changes the coins or the bag: after an
 * accepted reply the panel redraws both from the profile.
 */
#include "shop/UINormalMall.h"

#include <any>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/items/InfoItem.h"
#include "lobby/RoleInfoPanel.h"
#include "net/Client.h"
#include "protocol/EnumText.h"
#include "shop/ShopText.h"

namespace {

// The pointer form of any_cast gives null instead of throwing when the cell holds nothing or
// another type, so such a cell reads as no product. The type has to match exactly what
// InitProduces stores, const included.
std::shared_ptr<const protoPB::MallItem> ItemOf(const InfoItem& cell) {
    const auto* item = std::any_cast<std::shared_ptr<const protoPB::MallItem>>(&cell.ExtentData());
    return item != nullptr ? *item : nullptr;
}

void ShowRed(const std::string& text) {
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->ShowRedMsg(text);
}

}  // namespace

void UINormalMall::Start() {
    BindControls(countSlider, &UINormalMall::OnCountSliderChange, buyBtn, &UINormalMall::OnClickBuy);
    // No input until a product is chosen.
    if (countSlider) countSlider->SetEnabled(false);
    InitProduces();
    RefreshUIData();
    RegisterReply(&UINormalMall::OnMallResponse);
}

void UINormalMall::InitProduces() {
    if (!mallContent) return;
    const auto page = Global::Instance().MallCfg.GetMallTagData(mallType);
    if (!page) return;
    const engine::Handle<UINormalMall> self(this);
    auto onTap = [self](InfoItem& cell) {
        if (self) self->OnSelectItem(cell);
    };
    for (const auto& product : page->itemlist()) {
        const bool prop = product.producttype() == protoPB::ProduceProp;
        if (!prop && product.producttype() != protoPB::ProduceMaterial) continue;
        InfoItem* cell = InfoItem::Create(infoItemPrefab, &mallContent->transform());
        if (cell == nullptr) return;
        if (prop) {
            cell->Init(static_cast<protoPB::EPropType>(MallCfgData::GetSubType(product)), 0, onTap);
        } else {
            // The product's material, by name, for the icon only.
            const auto material = ParseEnumName<protoPB::EPropMaterial>(product.subproducttype());
            // A name that matches no material exactly still gets a cell, with MaterialNone; buying
            // goes by the product id, not by this value.
            cell->Init(material.value_or(protoPB::MaterialNone), 0, onTap);
        }
        // The pointer aims at one product but shares ownership of the whole page, so the cell, and
        // later curSelected, keeps the product valid after the local page pointer is gone.
        cell->SetExtendData(std::shared_ptr<const protoPB::MallItem>(page, &product));
    }
}

void UINormalMall::RefreshUIData() {
    if (bagContent) {
        shoptext::ClearContent(bagContent.Get());
        RoleInfoPanel::BagPropScrollView(infoItemPrefab, &bagContent->transform(), nullptr);
        RoleInfoPanel::BagMaterialView(infoItemPrefab, &bagContent->transform(), nullptr);
    }
    const auto& role = Global::Instance().RoleInfo;
    if (myCoinTxt) myCoinTxt->SetText("[我的金币]: " + std::to_string(role ? role->Coin() : 0));
}

void UINormalMall::ShowCount(std::int32_t count) {
    if (!curSelected) return;
    if (countTxt) countTxt->SetText(shoptext::Fill(conutFormat, curSelected->name(), std::to_string(count)));
    // Widened before multiplying: 300 coins times 10000000 pieces is 3000000000, more than 32 bits
    // with a sign can hold.
    const std::int64_t cost = std::int64_t{curSelected->pricevalue()} * count;
    if (costTxt)
        costTxt->SetText(shoptext::Fill(costFormat, std::to_string(cost),
                                        MallCfgData::GetPriceType(curSelected->pricetype())));
}

void UINormalMall::OnSelectItem(InfoItem& item) {
    // Replaced before the slider is touched, because a change of the slider's value calls back
    // into ShowCount, which reads the name and price from here.
    curSelected = ItemOf(item);
    if (!curSelected) return;
    InfoItem::MarkOnly(mallContent.Get(), &item);
    if (countSlider) {
        if (!countSlider->enabled()) countSlider->SetEnabled(true);
        countSlider->SetMaxValue(static_cast<float>(MostAffordable(*curSelected)));
        countSlider->SetValue(0);
    }
    // A slider already at 0 does not notify: the texts still follow it.
    ShowCount(Count());
}

std::int32_t UINormalMall::MostAffordable(const protoPB::MallItem& product) {
    if (product.pricevalue() <= 0) {
        // A free or negative price would divide by zero or sell without limit.
        engine::Log::Error("mall item " + std::to_string(product.produceid()) + " has no positive price");
        return 0;
    }
    const auto& role = Global::Instance().RoleInfo;
    const std::int32_t coin = role ? role->Coin() : 0;
    // Whole division rounds down: 100 coins at price 30 allow 3. A negative balance gives 0, never
    // a negative slider limit.
    return std::max(0, coin / product.pricevalue());
}

void UINormalMall::OnCountSliderChange() {
    if (!curSelected) return;
    ShowCount(Count());
}

void UINormalMall::OnClickBuy() {
    if (mallType == protoPB::TagNone) return;
    const std::int32_t count = Count();
    if (!curSelected || count <= 0) {
        ShowRed("请选择商品");
        return;
    }
    const auto& role = Global::Instance().RoleInfo;
    const std::int64_t cost = std::int64_t{curSelected->pricevalue()} * count;
    // The slider's limit dates from the selection, so the cost is checked again with the present
    // coins: after 3 pieces at 30 from 100 coins, 10 remain and a further 3 are refused. The price
    // test stands apart because a negative cost would pass the comparison.
    if (curSelected->pricevalue() <= 0 || !role || cost > role->Coin()) {
        ShowRed(MallCfgData::GetPriceType(curSelected->pricetype()) + "不足");
        return;
    }
    // One purchase at a time: a second tap before the reply would buy twice.
    if (IsPending()) return;
    Client* client = Client::GetInstance();
    if (client == nullptr) return;
    protoPB::MallBuyRequest req;
    req.set_tag(mallType);
    req.set_produceid(curSelected->produceid());
    req.set_count(count);
    const std::string bytes = req.SerializeAsString();
    client->Send(Package(protoPB::MallRequest, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    // Set only once the request is handed over; the early returns above leave the button usable.
    SetPending(true);
}

void UINormalMall::OnPendingChanged() {
    if (buyBtn) buyBtn->SetInteractable(!IsPending());
}

void UINormalMall::OnMallResponse(const protoPB::MallBuyResponse& res, bool accepted) {
    // Comes before the accepted test, so that a refusal also frees the buy button.
    SetPending(false);
    // The profile has followed the reply already; the panel shows it.
    if (!accepted) return;
    // Looked up by the reply's own tag and id, since the player may have selected another product
    // while waiting.
    const auto item = Global::Instance().MallCfg.GetMallItem(res.tag(), res.productid());
    if (!item) return;
    RefreshUIData();
    if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->ShowGetPropMsg(item->name(), res.count());
}

void UINormalMall::RegisterType() {
    engine::ComponentRegistry::Register<UINormalMall>(
        "UINormalMall", [](engine::FieldBinder<UINormalMall>& b) {
            BindBase(b);
            b.Field("buyBtn", &UINormalMall::buyBtn)
                .Field("costTxt", &UINormalMall::costTxt)
                .Field("countTxt", &UINormalMall::countTxt)
                .Field("myCoinTxt", &UINormalMall::myCoinTxt)
                .Field("mallContent", &UINormalMall::mallContent)
                .Field("bagContent", &UINormalMall::bagContent)
                .Field("countSlider", &UINormalMall::countSlider)
                .Field("infoItemPrefab", &UINormalMall::infoItemPrefab);
        });
}
