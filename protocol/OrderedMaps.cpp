/*
 * Converts bags and room tables between bytes and insertion-ordered maps by way of wire views that
 * hold each map as a list of entries. Parsing sets the entries one by one in list order; encoding
 * appends them in the map's order and hands the view to the shared serialiser.
 */
#include "protocol/OrderedMaps.h"

#include "protocol/protoPBWire.pb.h"

namespace {

// The wire views carry another type name; errors name the schema's message.
template <class Wire>
Wire ParseWireView(std::string_view bytes, const std::string& shownType) {
    Wire wire;
    if (!wire.MergeFromString(std::string(bytes))) throw ProtocolError("parse failed: " + shownType);
    return wire;
}

}  // namespace

OrderedBag ParseOrderedBag(std::string_view bytes) {
    const auto wire =
        ParseWireView<protoPBWire::BagDataWire>(bytes, protoPB::BagData::descriptor()->full_name());
    OrderedBag bag;
    // Entries with keys 5, 3, 5 leave the bag iterating 5, 3, with the third entry's value under
    // 5.
    for (const auto& e : wire.props()) bag.Props.Set(e.key(), e.value());
    for (const auto& e : wire.materials()) bag.Materials.Set(e.key(), e.value());
    return bag;
}

std::string ToByteString(const OrderedBag& bag) {
    protoPBWire::BagDataWire wire;
    for (const auto& [key, item] : bag.Props) {
        auto* e = wire.add_props();
        e->set_key(key);
        *e->mutable_value() = item;
    }
    for (const auto& [key, item] : bag.Materials) {
        auto* e = wire.add_materials();
        e->set_key(key);
        *e->mutable_value() = item;
    }
    // Goes to the Message overload, which also drops -0.0 floats and throws if serialising fails.
    return ToByteString(static_cast<const google::protobuf::Message&>(wire));
}

OrderedRoomCfgMap ParseOrderedRoomCfgMap(std::string_view bytes) {
    const auto wire =
        ParseWireView<protoPBWire::RoomCfgMapWire>(bytes, protoPB::RoomCfgMap::descriptor()->full_name());
    OrderedRoomCfgMap rooms;
    for (const auto& e : wire.cfgmap()) rooms.Set(e.key(), e.value());
    return rooms;
}
