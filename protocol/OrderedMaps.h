#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/InsertionOrderedMap.h"
#include "protocol/Wire.h"
#include "protocol/protoPB.pb.h"

// The ordered maps of the schema, read from the wire's entry order (the library's
// own map is a hash table). A key that repeats keeps its first place and takes the
// later value, as a map merge does.

struct OrderedBag {
    InsertionOrderedMap<std::int32_t, protoPB::PropItem> Props;
    InsertionOrderedMap<std::int32_t, protoPB::PropMaterialItem> Materials;
};

// The bytes of a protoPB::BagData (RoleData.Bag); empty bytes give an empty bag.
// Throws ProtocolError "parse failed: protoPB.BagData" on malformed bytes.
OrderedBag ParseOrderedBag(std::string_view bytes);

// Encodes the bag as a protoPB::BagData whose entries keep the bag's order.
std::string ToByteString(const OrderedBag& bag);

// The bytes of a protoPB::RoomCfgMap; values searched in entry order.
using OrderedRoomCfgMap = InsertionOrderedMap<std::string, protoPB::RoomConfig>;
OrderedRoomCfgMap ParseOrderedRoomCfgMap(std::string_view bytes);
