#include "tools/standin/lib/StandinRoomMatch.h"

#include <algorithm>
#include <cmath>

const StandinRoomMatch::Item* StandinRoomMatch::PlaceFree(bool material, std::int32_t type,
                                                          std::int32_t count, int rule) {
    const auto at = arena.FreePoint(random);
    if (!at) return nullptr;
    return &Place(material, type, count, *at, rule);
}

const StandinRoomMatch::Item& StandinRoomMatch::Place(bool material, std::int32_t type, std::int32_t count,
                                                      const protoPB::Vector& at, int rule) {
    Item item;
    item.id = NewId();
    item.material = material;
    item.type = type;
    item.count = count;
    item.at = at;
    item.rule = rule;
    return items.emplace(item.id, item).first->second;
}

std::optional<StandinRoomMatch::Item> StandinRoomMatch::Take(std::int32_t id) {
    auto found = items.find(id);
    if (found == items.end()) return std::nullopt;
    Item item = found->second;
    items.erase(found);
    return item;
}

std::int32_t StandinRoomMatch::SecondsLeft(double now) const {
    const double left = std::ceil(endAt - now);
    return left > 0.0 ? static_cast<std::int32_t>(std::min(left, 1e9)) : 0;
}

protoPB::MapProp StandinRoomMatch::ToMapProp(const Item& item) {
    protoPB::MapProp out;
    out.set_propid(item.id);
    out.mutable_prop()->set_proptype(static_cast<protoPB::EPropType>(item.type));
    out.mutable_prop()->set_count(item.count);
    *out.mutable_position() = item.at;
    return out;
}

protoPB::MapMaterial StandinRoomMatch::ToMapMaterial(const Item& item) {
    protoPB::MapMaterial out;
    out.set_materialid(item.id);
    out.mutable_material()->set_type(static_cast<protoPB::EPropMaterial>(item.type));
    out.mutable_material()->set_count(item.count);
    *out.mutable_position() = item.at;
    return out;
}
