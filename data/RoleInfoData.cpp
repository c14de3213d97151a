/*
 * Keeps the player's profile and applies gains and costs to it. Plain numbers live in roleInfos,
 * while the bag is parsed once into bagInfos and changed only there, so the two differ after the
 * first bag change. Every sum with an existing number goes through Sum.
 */
#include "data/RoleInfoData.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/platform/Log.h"
#include "protocol/EnumText.h"

namespace {

// Server numbers are summed in 64 bits and kept in range: an int32 overflow
// would be undefined, and no real count comes near it.
std::int32_t Sum(std::int64_t a, std::int64_t b) {
    // Both arguments come from 32-bit values, so the 64-bit sum cannot overflow before the clamp;
    // 2147483647 + 1 stays at 2147483647.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(a + b, lo, hi));
}

}  // namespace

// roleInfos must stay declared before bagInfos: members are built in that order, and the bag is
// read from the data just moved in.
RoleInfoData::RoleInfoData(protoPB::RoleData roleData)
    : roleInfos(std::move(roleData)), bagInfos(ParseOrderedBag(roleInfos.bag())) {}

void RoleInfoData::AddProp(std::int32_t type, std::int32_t count) {
    if (auto* item = bagInfos.Props.Find(type)) {
        item->set_count(Sum(item->count(), count));
        return;
    }
    protoPB::PropItem item;
    item.set_proptype(static_cast<protoPB::EPropType>(type));
    item.set_count(count);
    bagInfos.Props.Set(type, std::move(item));
}

void RoleInfoData::AddMaterial(std::int32_t type, std::int32_t count) {
    if (auto* item = bagInfos.Materials.Find(type)) {
        item->set_count(Sum(item->count(), count));
        return;
    }
    protoPB::PropMaterialItem item;
    item.set_type(static_cast<protoPB::EPropMaterial>(type));
    item.set_count(count);
    bagInfos.Materials.Set(type, std::move(item));
}

void RoleInfoData::SubProp(std::int32_t type, std::int32_t count) {
    auto* item = bagInfos.Props.Find(type);
    if (item == nullptr) {
        engine::Log::Error("bagInfos cant find prop type :" +
                           EnumName(static_cast<protoPB::EPropType>(type)));
        return;
    }
    // The count is widened before it is negated, because the lowest int32 has no positive
    // counterpart in 32 bits.
    const std::int32_t left = Sum(item->count(), -std::int64_t{count});
    if (left <= 0) {
        bagInfos.Props.Erase(type);
    } else {
        item->set_count(left);
    }
}

void RoleInfoData::SubMaterial(std::int32_t type, std::int32_t count) {
    auto* item = bagInfos.Materials.Find(type);
    if (item == nullptr) {
        engine::Log::Error("dont have material:" + std::to_string(type));
        return;
    }
    item->set_count(Sum(item->count(), -std::int64_t{count}));
    // The erase comes last, since item points into the map and must not be used after it.
    if (item->count() <= 0) bagInfos.Materials.Erase(type);
}

void RoleInfoData::CostCoin(std::int32_t count) {
    roleInfos.set_coin(Sum(roleInfos.coin(), -std::int64_t{count}));
}
