/*
 * Shows what a match brought and books it into the player's profile in the same call. Show takes
 * the GameResult out of the parameter's extension data, runs the common box behaviour, sizes the
 * reward cells and then fills in the texts and cells before updating the profile. Without a
 * GameResult it writes placeholders and leaves the profile untouched.
 */
#include "frontend/boxes/ResultBox.h"

#include <limits>
#include <optional>

#include "data/Global.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/items/InfoItem.h"
#include "frontend/loading/Loading.h"

namespace {
void LoadLobby() {
    // The lobby isn't loaded directly: its name is left in Loading, then the Loading scene is
    // opened.
    Loading::NextSceneName = "Lobby";
    engine::SceneManager::LoadScene("Loading");
}

// Adds in 64 bits and clamps, since signed overflow would be undefined: 2147483640 + 10 gives
// 2147483647 instead of wrapping to a negative number.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}
}  // namespace

void ResultBox::Show(MsgParam param) {
    // Replaces any action the caller gave, and must be set before the base Show, which attaches it
    // to the OK button.
    param.OkCallBack = LoadLobby;
    // Copied out before the parameter moves on to the common box behaviour.
    const auto* given = std::any_cast<protoPB::GameResult>(&param.ExtensionData);
    // The pointer form of any_cast gives null for missing data or another type instead of
    // throwing.
    const std::optional<protoPB::GameResult> result =
        given != nullptr ? std::optional<protoPB::GameResult>(*given) : std::nullopt;
    UIMsgBox::Show(std::move(param));
    FitCells();
    if (!result) {
        ShowNoResult();
        return;
    }
    ShowResult(*result);
    UpdateRoleInfo(*result);
}

void ResultBox::FitCells() {
    engine::RectTransform* content = rewardContentTran.Get();
    auto* grid = content != nullptr ? content->GetComponent<engine::GridLayoutGroup>() : nullptr;
    const engine::RectTransform* view = viewportRect.Get();
    // Only the height follows the viewport; the width stays as laid out in the template.
    if (grid != nullptr && view != nullptr) grid->SetCellSize({grid->cellSize().x, view->rect().height});
}

void ResultBox::SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void ResultBox::ShowNoResult() {
    // Asked for without a result (the developer key): the lines stay empty and the profile alone.
    SetText(lvTxt, "等级 : -");
    SetText(expTxt, "经验 : -");
    SetText(coinTxt, "金币 : -");
}

void ResultBox::ShowResult(const protoPB::GameResult& gRes) {
    SetText(lvTxt, "等级 : " + std::to_string(gRes.curlv()));
    SetText(expTxt, "经验 : +" + std::to_string(gRes.winexp()));
    SetText(coinTxt, "金币 : +" + std::to_string(gRes.rewardcoin()));
    engine::RectTransform* content = rewardContentTran.Get();
    // Without a content area the cells go straight under the box.
    engine::Transform* parent = content != nullptr ? &content->transform() : &transform();
    for (const auto& prop : gRes.props()) {
        if (InfoItem* cell = InfoItem::Create(rewardPropPrefab, parent))
            cell->Init(prop.proptype(), prop.count(), nullptr);
    }
    for (const auto& material : gRes.materials()) {
        if (InfoItem* cell = InfoItem::Create(rewardPropPrefab, parent))
            cell->Init(material.type(), material.count(), nullptr);
    }
}

// Coins, props and materials are added to what the profile holds, while experience and level are
// overwritten by the result's current values. Applying one result twice would therefore count its
// rewards twice.
void ResultBox::UpdateRoleInfo(const protoPB::GameResult& gRes) {
    RoleInfoData* info = Global::Instance().RoleInfo.get();
    if (info == nullptr) {
        engine::Log::Warning("match result without a profile");
        return;
    }
    // A match that won no experience leaves the profile's value alone, whatever curexp holds.
    if (gRes.winexp() > 0) info->SetExp(gRes.curexp());
    info->SetCoin(SaturatedSum(info->Coin(), gRes.rewardcoin()));
    // Level 0 is no level: a result without one keeps the profile's.
    if (gRes.curlv() >= 1) info->SetLevel(gRes.curlv());
    for (const auto& prop : gRes.props()) info->AddProp(prop.proptype(), prop.count());
    for (const auto& material : gRes.materials()) info->AddMaterial(material.type(), material.count());
}

void ResultBox::RegisterType() {
    engine::ComponentRegistry::Register<ResultBox>("ResultBox", [](engine::FieldBinder<ResultBox>& b) {
        b.Field<engine::Handle<engine::Button>>("btnOk", &ResultBox::btnOk)
            .Field("TileLab", &ResultBox::TileLab)
            .Field("rewardContentTran", &ResultBox::rewardContentTran)
            .Field("viewportRect", &ResultBox::viewportRect)
            .Field("lvTxt", &ResultBox::lvTxt)
            .Field("expTxt", &ResultBox::expTxt)
            .Field("coinTxt", &ResultBox::coinTxt)
            .Field("rewardPropPrefab", &ResultBox::rewardPropPrefab);
    });
}
