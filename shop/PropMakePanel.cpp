/*
 * Runs crafting from choosing a recipe to showing the server's answer. A tapped product cell sets
 * curSelectProp and the slider's limit, the slider's value becomes the count, and the make button
 * sends both as one request. While that request is pending the button stays disabled; the reply or
 * the timeout ends that state. The bag and the limit are read from the global profile, so after an
 * accepted reply they are computed anew rather than counted down here.
 */
#include "shop/PropMakePanel.h"

#include <algorithm>
#include <string>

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

void PropMakePanel::Start() {
    BindControls(countSlider, &PropMakePanel::OnCountChange, makeBtn, &PropMakePanel::OnClickRequestMake);
    InitProductList();
    shoptext::ClearContent(materialContent.Get());
    FillBag();
    // No product is chosen yet; this brings the count text and the button in line with the
    // slider's starting value.
    OnCountChange();
    RegisterReply(&PropMakePanel::OnMakeResponse);
}

void PropMakePanel::InitProductList() {
    if (!productContent) return;
    shoptext::ClearContent(productContent.Get());
    // The cells keep a handle instead of a bare pointer, so a tap that comes after the panel is
    // gone does nothing.
    const engine::Handle<PropMakePanel> self(this);
    for (const auto& entry : Global::Instance().PropMakeData.Data()) {
        InfoItem* cell = InfoItem::Create(propItemPrefab, &productContent->transform());
        if (cell == nullptr) return;
        cell->Init(entry.second->prop(), 1, [self](InfoItem& item) {
            if (self) self->OnSelectProduct(item);
        });
    }
}

void PropMakePanel::FillBag() {
    if (!bagPropContent) return;
    // Both views below fill the same parent, so it is cleared once, before the first of them.
    shoptext::ClearContent(bagPropContent.Get());
    RoleInfoPanel::BagMaterialView(propItemPrefab, &bagPropContent->transform(), nullptr);
    RoleInfoPanel::BagPropScrollView(propItemPrefab, &bagPropContent->transform(), nullptr);
}

void PropMakePanel::OnSelectProduct(InfoItem& item) {
    // A product without a recipe leaves the earlier choice, its mark and its limit untouched.
    const auto formula = Global::Instance().PropMakeData.GetFormual(item.PropType());
    if (!formula) return;
    InfoItem::MarkOnly(productContent.Get(), &item);
    RefreshMaterialContent(*formula);
    SetMaxCanMakeCount(*formula);
    ShowMakePropInfo(*formula);
}

void PropMakePanel::RefreshMaterialContent(const protoPB::PropMakeFormula& formula) {
    if (materialContent) {
        shoptext::ClearContent(materialContent.Get());
        for (const auto& need : formula.materials()) {
            if (InfoItem* cell = InfoItem::Create(propItemPrefab, &materialContent->transform()))
                cell->Init(need.type(), need.count(), nullptr);
        }
    }
    // Set outside the check above: OnClickRequestMake sends this value, so the choice must hold
    // even when the panel has no material list.
    curSelectProp = formula.prop();
}

std::int32_t PropMakePanel::MaxCanMake(const protoPB::PropMakeFormula& formula) {
    const auto& role = Global::Instance().RoleInfo;
    // A recipe that lists no materials keeps this starting value, as nothing in the bag limits it.
    std::int32_t most = MaxCount;
    for (const auto& need : formula.materials()) {
        const auto* have = role ? role->Materials().Find(need.type()) : nullptr;
        // One absent material, or a profile that is not there, settles the result at once.
        if (have == nullptr) return 0;
        if (need.count() <= 0) {
            // A recipe needing none of a material would divide by zero.
            engine::Log::Error("recipe of " + EnumName(formula.prop()) + " needs no " +
                               EnumName(need.type()));
            return 0;
        }
        // Whole division drops leftovers and the scarcest material decides. With 7 held of a
        // material needed twice and 6 of one needed three times, the results are 3 and 2, so 2
        // products can be made.
        most = std::min(most, std::max(0, have->count() / need.count()));
    }
    return most;
}

void PropMakePanel::SetMaxCanMakeCount(const protoPB::PropMakeFormula& formual) {
    if (!countSlider) return;
    const std::int32_t most = MaxCanMake(formual);
    // The limit goes first, so that the value is set within the new range. The slider then stands
    // at the largest possible count, not at 1.
    countSlider->SetMaxValue(static_cast<float>(most));
    countSlider->SetValue(static_cast<float>(most));
}

void PropMakePanel::ShowMakePropInfo(const protoPB::PropMakeFormula& formula) {
    const auto prop = Global::Instance().PropCfg.GetPropItem(formula.prop());
    // An unknown product gives no heading, yet its materials are still listed. A material missing
    // from the table appears under its enum name.
    std::string text = prop ? shoptext::Fill(infoFormat, prop->name(), prop->description()) : std::string();
    for (const auto& need : formula.materials()) {
        const auto material = Global::Instance().PropMaterialData.GetMaterial(need.type());
        text += (material ? material->name() : EnumName(need.type())) + " × " + std::to_string(need.count()) +
                "\r\n";
    }
    if (productInfoTxt) productInfoTxt->SetText(text);
}

void PropMakePanel::OnCountChange() {
    const std::int32_t count = Count();
    if (countTxt) countTxt->SetText(shoptext::Fill(countFormat, std::to_string(count)));
    // OnPendingChanged also leads here, so the button follows both conditions whichever of them
    // changed last.
    if (makeBtn) makeBtn->SetInteractable(count > 0 && !IsPending());
}

void PropMakePanel::OnClickRequestMake() {
    // The initial value, before any product was tapped.
    if (curSelectProp == protoPB::PropNone) return;
    // One request at a time: a second tap before the reply would craft twice.
    const std::int32_t count = Count();
    if (IsPending() || count <= 0) return;
    Client* client = Client::GetInstance();
    if (client == nullptr) return;
    protoPB::MakePropRequest req;
    req.set_prop(curSelectProp);
    req.set_count(count);
    const std::string bytes = req.SerializeAsString();
    client->Send(Package(protoPB::MakeProp, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    // Disables the button through OnPendingChanged and starts the timeout that frees it if no
    // reply comes.
    SetPending(true);
}

void PropMakePanel::OnMakeResponse(const protoPB::MakePropResponse& res, bool accepted) {
    // Comes before the check for refusal, so a refused request frees the button too.
    SetPending(false);
    // The profile has followed the reply already; the panel shows it.
    if (!accepted) {
        if (res.error() != protoPB::SE_NoneErr) {
            if (MsgBoxManager* boxes = MsgBoxManager::Instance()) boxes->ShowRedMsg("合成失败");
        }
        return;
    }
    auto& global = Global::Instance();
    // The chosen recipe stays chosen, with its needs and what the bag allows now.
    if (const auto formula = global.PropMakeData.GetFormual(curSelectProp)) {
        // Only the limit depends on the bag; the recipe's material list and description stay valid
        // and are not rebuilt.
        SetMaxCanMakeCount(*formula);
    } else if (countSlider) {
        // Without a recipe there is nothing to make, so the slider's range shrinks to zero.
        countSlider->SetMaxValue(0);
    }
    FillBag();
    // The message names the product from the reply, since the player may have chosen another one
    // while waiting.
    const auto prop = global.PropCfg.GetPropItem(res.prop());
    if (MsgBoxManager* boxes = MsgBoxManager::Instance())
        boxes->ShowGetPropMsg(prop ? prop->name() : EnumName(res.prop()), res.count());
}

void PropMakePanel::RegisterType() {
    engine::ComponentRegistry::Register<PropMakePanel>(
        "PropMakePanel", [](engine::FieldBinder<PropMakePanel>& b) {
            BindBase(b);
            b.Field("propItemPrefab", &PropMakePanel::propItemPrefab)
                .Field("productContent", &PropMakePanel::productContent)
                .Field("materialContent", &PropMakePanel::materialContent)
                .Field("bagPropContent", &PropMakePanel::bagPropContent)
                .Field("productInfoTxt", &PropMakePanel::productInfoTxt)
                .Field("countTxt", &PropMakePanel::countTxt)
                .Field("countSlider", &PropMakePanel::countSlider)
                .Field("makeBtn", &PropMakePanel::makeBtn);
        });
}
