/*
 * Lays out a room's items, packs them into the map reply, adds materials over time and gives items
 * up to whoever takes them. Prepare comes first, since it seeds the generator and copies the arena
 * that later placements draw from. Placements end in Place, which files the item under a fresh id;
 * Fill and the material count read that same map, and Take erases from it. Item pointers handed
 * out point into the map and hold until that item is taken.
 */
#include "tools/standin/lib/StandinRoomMatch.h"

#include "tools/standin/lib/StandinFeature.h"
#include "tools/standin/lib/StandinMarkers.h"

#include <google/protobuf/io/coded_stream.h>
#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Rules bring back at most this many items each.
constexpr std::int32_t kMaxPerRule = 30;
// Materials come now and then, up to a few on the map at once.
constexpr double kMaterialEveryMin = 20.0;
constexpr double kMaterialEveryMax = 40.0;
constexpr std::size_t kMaxMaterials = 8;

struct Scatter {
    bool material;
    std::int32_t type;
    int count;
};
// What every match map starts with, besides its spawn rules' props; its
// materials with a new player's paper make a fire charm or a wound medicine.
constexpr Scatter kScatter[] = {
    {false, protoPB::Gold, 2},         {false, protoPB::ExpBall, 2}, {false, protoPB::ZhiXueCao, 2},
    {false, protoPB::JinChuangYao, 2}, {false, protoPB::Sword, 1},   {true, protoPB::YellowPaper, 2},
    {true, protoPB::Wood, 2},          {true, protoPB::Cinnabar, 1}, {true, protoPB::Beeswax, 2},
};
constexpr std::int32_t kNowAndThen[] = {protoPB::YellowPaper, protoPB::Wood};

// Bytes an element adds to its message as a repeated field.
std::size_t ElementBytes(const google::protobuf::MessageLite& element) {
    // One byte for the tag, which holds for field numbers up to 15, then the length, then the
    // element: a 200-byte element adds 1 + 2 + 200 = 203.
    const auto size = static_cast<std::uint32_t>(element.ByteSizeLong());
    return 1 + google::protobuf::io::CodedOutputStream::VarintSize32(size) + size;
}

}  // namespace

void StandinRoomMatch::Prepare(std::int32_t roomId, const protoPB::RoomConfig* room,
                               const StandinArena& ground, std::int32_t seconds, double now) {
    prepared = true;
    // Seeded before the first placement, so a room id repeats its layout for the same arena and
    // rules. Items and ids are not reset here, so the match must be a new one.
    random.seed(static_cast<std::uint32_t>(roomId) * 7919u + 17u);
    arena = ground;
    gameTime = std::max(0, seconds);
    for (const Scatter& s : kScatter) {
        // A kind the room's rules bring keeps to their count.
        const bool ruled = room != nullptr &&
                           std::any_of(room->propspawncfg().begin(), room->propspawncfg().end(),
                                       [&](const auto& rule) { return !s.material && rule.id() == s.type; });
        // Each piece is an item of its own, so a count of 2 takes two ids and two points. Even a
        // rule with count 0 keeps its prop out of the scatter.
        for (int i = 0; i < s.count && !ruled; ++i) PlaceFree(s.material, s.type, 1);
    }
    for (int r = 0; room != nullptr && r < room->propspawncfg_size(); ++r) {
        const auto& rule = room->propspawncfg(r);
        if (rule.id() == protoPB::PropNone || !protoPB::EPropType_IsValid(rule.id())) {
            std::cerr << "korvane-standin: spawn rule of no prop (" << rule.id() << ") skipped\n";
            continue;
        }
        // The item carries r, the rule's index in the room table; skipped rules still use up
        // theirs, so the index stays good for looking the rule up again.
        for (int i = 0; i < std::min(rule.count(), kMaxPerRule); ++i) PlaceFree(false, rule.id(), 1, r);
    }
    nextMaterialAt = now + Uniform(kMaterialEveryMin, kMaterialEveryMax);
}

std::vector<const StandinRoomMatch::Item*> StandinRoomMatch::Fill(protoPB::MapInfoResponse& map) const {
    // Starts from what the reply already holds, so fields the caller sets after this call are not
    // counted against the frame.
    std::size_t bytes = map.ByteSizeLong() + 16;  // room for the prop count
    std::vector<const Item*> later;
    std::int32_t props = 0;
    for (const auto& [id, item] : items) {
        props += item.material ? 0 : 1;
        const std::size_t grows =
            item.material ? ElementBytes(ToMapMaterial(item)) : ElementBytes(ToMapProp(item));
        // What does not fit in one frame follows as spawn events.
        if (!later.empty() || bytes + grows > standin::kMaxFrameBody) {
            // Once one item is put off, all after it are too, even a smaller one that would fit;
            // this keeps both parts in id order.
            later.push_back(&item);
            continue;
        }
        bytes += grows;
        if (item.material) {
            *map.add_materiallist() = ToMapMaterial(item);
        } else {
            *map.add_proplist() = ToMapProp(item);
        }
    }
    // Includes the props put off for later, so it can exceed the length of the list in this reply.
    map.set_propcount(props);
    return later;
}

const StandinRoomMatch::Item* StandinRoomMatch::NowAndThen(double now) {
    if (now < nextMaterialAt) return nullptr;
    // Set before the count is checked, so a full map skips this turn and waits another 20 to 40
    // seconds.
    nextMaterialAt = now + Uniform(kMaterialEveryMin, kMaterialEveryMax);
    const auto lying =
        std::count_if(items.begin(), items.end(), [](const auto& e) { return e.second.material; });
    // The starting scatter counts too: it lays up to 2 + 2 + 1 + 2 = 7 materials, which leaves
    // room for one more until some are taken.
    if (static_cast<std::size_t>(lying) >= kMaxMaterials) return nullptr;
    const auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(kNowAndThen) - 1)(random);
    return PlaceFree(true, kNowAndThen[pick], 1);
}

double StandinRoomMatch::Uniform(double low, double high) {
    // The distribution requires low not to exceed high.
    if (high < low) std::swap(low, high);
    return std::uniform_real_distribution<double>(low, high)(random);
}

const StandinRoomMatch::Item* StandinRoomMatch::PlaceFree(bool material, std::int32_t type,
                                                          std::int32_t count, int rule) {
    // The scene's prop points first, one item on each; then anywhere clear.
    auto at = StandinMarkers::Pick(arena.PropPoints(), random, [this](const protoPB::Vector& p) {
        // A point is taken while an item lies less than 1 unit from it, and is free again once
        // that item is picked up.
        return std::any_of(items.begin(), items.end(), [&](const auto& e) {
            return std::hypot(e.second.at.x() - p.x(), e.second.at.y() - p.y()) < 1.0f;
        });
    });
    if (!at) at = arena.FreePoint(random);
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

// Returns a copy because erasing destroys the stored item. Ids are not reused, so a second request
// for the same id finds nothing.
std::optional<StandinRoomMatch::Item> StandinRoomMatch::Take(std::int32_t id) {
    auto found = items.find(id);
    if (found == items.end()) return std::nullopt;
    Item item = found->second;
    items.erase(found);
    return item;
}

std::int32_t StandinRoomMatch::SecondsLeft(double now) const {
    // With 2.8 seconds left this gives 3, and it reaches 0 only at endAt itself. The cap of 1e9
    // keeps the cast within 32 bits.
    const double left = std::ceil(endAt - now);
    return left > 0.0 ? static_cast<std::int32_t>(std::min(left, 1e9)) : 0;
}

// The type is a bare number read here as a prop, so callers check the material flag first.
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
