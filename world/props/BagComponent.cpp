/*
 * Keeps one entry per prop type for a role and passes changes on to the HUD and the profile only
 * when that role is the local one. Add and TakeOut change the map first and mirror the change
 * afterwards, so another player's counts are kept without touching this player's screen or
 * profile. InitBagProp goes the other way, from profile to map. RequestUseProp only sends a
 * message and leaves every count as it is.
 */
#include "world/props/BagComponent.h"

#include <algorithm>
#include <limits>

#include "data/Global.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "net/Client.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/Role.h"
#include "world/hud/GameMainUI.h"
#include "world/props/HandPropManager.h"
#include "world/scene/GameScene.h"

BagComponent::BagComponent(Role& o) : owner(&o) {
    if (GameScene* gs = o.MainScene()) mainUI = gs->MainSceneUI();
}

// An entry already in the map is replaced, not summed: 3 held and 5 in the profile gives 5.
// Nothing is written back, since the counts come from the profile.
void BagComponent::InitBagProp() {
    const auto& info = Global::Instance().RoleInfo;
    if (!info) return;
    for (const auto& [key, item] : info->Props()) {
        const auto type = static_cast<protoPB::EPropType>(key);
        auto [it, added] = propDic.insert_or_assign(type, BagItem(type, item.count()));
        if (auto* ui = mainUI.Get()) ui->AddBagItem(it->second);
    }
}

bool BagComponent::HasProp(protoPB::EPropType type) const {
    const BagItem* item = Find(type);
    return item != nullptr && item->Count > 0;
}

const BagItem* BagComponent::Find(protoPB::EPropType type) const {
    const auto it = propDic.find(type);
    return it == propDic.end() ? nullptr : &it->second;
}

void BagComponent::Add(protoPB::EPropType type, std::int32_t count) {
    // A count below 1 would make an empty cell or take props away.
    if (count < 1) {
        engine::Log::Warning("bag add of " + std::to_string(count) + " ignored");
        return;
    }
    auto it = propDic.find(type);
    if (it != propDic.end()) {
        // The sum is taken in 64 bits because two valid counts can overflow 32: 2147483647 + 1
        // stays at 2147483647 instead of wrapping.
        const std::int64_t sum = std::int64_t{it->second.Count} + count;
        it->second.Count =
            static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    } else {
        it = propDic.emplace(type, BagItem(type, count)).first;
    }
    if (!owner->IsLocalRole()) return;
    // The HUD receives the entry with its new total, the profile only the amount added.
    if (auto* ui = mainUI.Get()) ui->AddBagItem(it->second);
    if (const auto& info = Global::Instance().RoleInfo) info->AddProp(type, count);
}

void BagComponent::AddMaterial(protoPB::EPropMaterial mType, std::int32_t count) {
    if (!owner->IsLocalRole()) return;
    if (const auto& info = Global::Instance().RoleInfo) info->AddMaterial(mType, count);
}

void BagComponent::TakeOut(protoPB::EPropType type, std::int32_t count) {
    if (!HasProp(type)) return;
    auto it = propDic.find(type);
    it->second.Count -= count;
    if (it->second.Count <= 0) {
        if (HandPropManager* hand = owner->HandPropMng(); hand && hand->HasHandProp())
            hand->ClearCurrentHandProp();
        // An entry left at 0 or below would make a later Add(1) count 0 and
        // the prop unusable; the profile drops such entries too.
        propDic.erase(it);
    }
    const Client* client = Client::GetInstance();
    if (client == nullptr || owner->idInRoom != client->idInRoom) return;
    if (auto* ui = mainUI.Get()) ui->SubBagItem(type, count);
    if (const auto& info = Global::Instance().RoleInfo) info->SubProp(type, count);
}

void BagComponent::RequestUseProp(protoPB::EPropType type, std::int32_t targetID) {
    // The ground plane is x and z, so the world's z travels as the message's y and the height is
    // not sent.
    const engine::Vector3 p = owner->transform().position();
    protoPB::OpUseProp use;
    use.set_proptype(type);
    use.set_targetrole(targetID);
    use.set_x(p.x);
    use.set_y(p.z);
    OperationComponent::SendOperation(protoPB::UseProp, use);
}
