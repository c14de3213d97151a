/*
 * Loads a profile's bag once, answers and changes counts in that copy, and serialises it back into
 * the profile in the destructor. Until the object goes, the profile still holds the old bag, and
 * anything written to the profile's bag meanwhile is overwritten.
 */
#include "tools/standin/lib/StandinBag.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "protocol/ProtocolError.h"

namespace {

OrderedBag ReadBag(const protoPB::RoleData& profile) {
    try {
        return ParseOrderedBag(profile.bag());
    } catch (const ProtocolError& e) {
        std::cerr << "korvane-standin: stored bag unreadable, taken as empty: " << e.what() << "\n";
        return {};
    }
}

template <class Map, class Item>
void Add(Map& map, std::int32_t type, std::int64_t count, Item fresh) {
    // The sum is made in 64 bits and clamped before it is stored. With 3 held, adding -5 gives -2,
    // clamped to 0, and the entry is erased; taking from a type not held inserts `fresh` and
    // removes it again, leaving no trace.
    auto* present = map.Find(type);
    auto& item = present != nullptr ? *present : map.Set(type, std::move(fresh));
    item.set_count(StandinBag::Clamped(item.count() + count));
    if (item.count() <= 0) map.Erase(type);
}

}  // namespace

StandinBag::StandinBag(protoPB::RoleData& profile) : profile_(profile), bag_(ReadBag(profile)) {}

StandinBag::~StandinBag() {
    profile_.set_bag(ToByteString(bag_));
}

std::int32_t StandinBag::Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t StandinBag::Prop(std::int32_t type) const {
    const auto* item = bag_.Props.Find(type);
    return item != nullptr ? item->count() : 0;
}

std::int64_t StandinBag::Material(std::int32_t type) const {
    const auto* item = bag_.Materials.Find(type);
    return item != nullptr ? item->count() : 0;
}

void StandinBag::AddProp(std::int32_t type, std::int64_t count) {
    protoPB::PropItem entry;
    entry.set_proptype(static_cast<protoPB::EPropType>(type));
    Add(bag_.Props, type, count, entry);
}

void StandinBag::AddMaterial(std::int32_t type, std::int64_t count) {
    protoPB::PropMaterialItem entry;
    entry.set_type(static_cast<protoPB::EPropMaterial>(type));
    Add(bag_.Materials, type, count, entry);
}
