/*
 * Checks maps that keep protobuf map entries in the order they arrive, which the library's own map
 * does not promise. Helpers build the wire records one entry at a time, so the tests fix the order
 * by joining strings, then parse and compare the key sequences. A replaced key keeps its place, an
 * erased and re-added key goes last, and a bag written out again keeps its current order. Room
 * configurations are keyed by text and parsed the same way.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Hex.h"
#include "protocol/OrderedMaps.h"

namespace pb = protoPB;

namespace {

template <class Map>
std::vector<typename Map::Entry::first_type> KeysOf(const Map& m) {
    // Keys are collected in iteration order, so one vector comparison checks both which keys exist
    // and where they stand.
    std::vector<typename Map::Entry::first_type> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

// Find that fails the test loudly instead of handing back null.
template <class Map, class Key>
auto& At(Map& m, const Key& key) {
    auto* v = m.Find(key);
    if (v == nullptr) throw std::out_of_range("key not in map");
    // Returning a reference lets a test change the stored value in place, as the increment of key
    // 9 below does.
    return *v;
}

// One BagData.Props entry on the wire: key, PropItem{PropType, Count}.
std::string PropEntry(int key, int type, int count) {
    pb::PropItem item;
    item.set_proptype(static_cast<pb::EPropType>(type));
    item.set_count(count);
    // For key 5, type 5 and count 1 the value is 08 05 10 01, the entry 08 05 12 04 plus those
    // four bytes, and the record 0a 08 plus the entry. The key and both lengths are written as
    // single bytes, which is a complete varint only from 0 to 127, so larger ones need another
    // encoding.
    const std::string value = ToByteString(item);
    std::string entry =
        FromHex("08") + static_cast<char>(key) + FromHex("12") + static_cast<char>(value.size()) + value;
    return FromHex("0a") + static_cast<char>(entry.size()) + entry;
}

// Same layout and limits as PropEntry, but the outer tag 0x12 puts the record in field 2 of the
// bag, the materials.
std::string MaterialEntry(int key, int type, int count) {
    pb::PropMaterialItem item;
    item.set_type(static_cast<pb::EPropMaterial>(type));
    item.set_count(count);
    const std::string value = ToByteString(item);
    std::string entry =
        FromHex("08") + static_cast<char>(key) + FromHex("12") + static_cast<char>(value.size()) + value;
    return FromHex("12") + static_cast<char>(entry.size()) + entry;
}

TEST(InsertionOrderedMap, KeepsFirstAddedOrderThroughReplaceEraseAndReAdd) {
    InsertionOrderedMap<int, int> m;
    m.Set(5, 50);
    m.Set(2, 20);
    m.Set(9, 90);
    EXPECT_EQ(KeysOf(m), (std::vector<int>{5, 2, 9}));

    m.Set(5, 51);  // new value, same place
    EXPECT_EQ(KeysOf(m), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(At(m, 5), 51);

    EXPECT_TRUE(m.Erase(2));
    // A second erase finds nothing and reports that by returning false.
    EXPECT_FALSE(m.Erase(2));
    EXPECT_FALSE(m.Contains(2));
    EXPECT_EQ(m.Find(2), nullptr);
    EXPECT_EQ(KeysOf(m), (std::vector<int>{5, 9}));

    m.Set(2, 21);  // re-added: last
    EXPECT_EQ(KeysOf(m), (std::vector<int>{5, 9, 2}));

    At(m, 9) += 1;  // in-place change keeps the place
    EXPECT_EQ(KeysOf(m), (std::vector<int>{5, 9, 2}));
    EXPECT_EQ(At(m, 9), 91);
    EXPECT_EQ(m.Size(), 3u);
}

TEST(OrderedBag, EnumeratesInWireOrder) {
    // Seven keys: enough that a hash map would not give them back in this order.
    std::string bytes;
    // Each count is ten times its key, so the checks for 90 at key 9 and 170 at key 17 show that
    // values stayed with their keys.
    for (int key : {5, 2, 9, 20, 3, 17, 1}) bytes += PropEntry(key, key, key * 10);
    bytes += MaterialEntry(7, 7, 1) + MaterialEntry(1, 1, 4) + MaterialEntry(4, 4, 2);

    const OrderedBag bag = ParseOrderedBag(bytes);
    EXPECT_EQ(KeysOf(bag.Props), (std::vector<int>{5, 2, 9, 20, 3, 17, 1}));
    EXPECT_EQ(KeysOf(bag.Materials), (std::vector<int>{7, 1, 4}));
    EXPECT_EQ(At(bag.Props, 9).count(), 90);
    EXPECT_EQ(At(bag.Materials, 1).type(), pb::YellowPaper);

    // The same bytes are a valid BagData for the library too.
    const auto library = ParseMessage<pb::BagData>(bytes);
    // Only size and lookup are compared here, because the library map gives no order to rely on.
    EXPECT_EQ(library.props_size(), 7);
    EXPECT_EQ(library.props().at(17).count(), 170);
}

TEST(OrderedBag, BagRulesFromTheWire) {
    OrderedBag bag = ParseOrderedBag(PropEntry(5, 5, 1) + PropEntry(2, 2, 1) + PropEntry(9, 9, 1));
    EXPECT_EQ(KeysOf(bag.Props), (std::vector<int>{5, 2, 9}));

    // Erasing first is what moves the key: 5, 2, 9 becomes 5, 9, and setting 2 again appends it.
    bag.Props.Erase(2);
    pb::PropItem again;
    again.set_proptype(pb::Shoes);
    again.set_count(4);
    bag.Props.Set(2, again);
    EXPECT_EQ(KeysOf(bag.Props), (std::vector<int>{5, 9, 2}));

    pb::PropItem more;
    more.set_proptype(pb::ZhiXueCao);
    more.set_count(8);
    // Key 5 is still present, so its item is replaced, count 1 by 8, and it stays in front.
    bag.Props.Set(5, more);
    EXPECT_EQ(KeysOf(bag.Props), (std::vector<int>{5, 9, 2}));
    EXPECT_EQ(At(bag.Props, 5).count(), 8);
}

TEST(OrderedBag, RepeatedKeyTakesTheLaterValueInTheFirstPlace) {
    const OrderedBag bag = ParseOrderedBag(PropEntry(5, 5, 1) + PropEntry(2, 2, 1) + PropEntry(5, 5, 7));
    // The third record updates key 5 as Set would: count 7 replaces 1, and the key stays ahead of
    // 2.
    EXPECT_EQ(KeysOf(bag.Props), (std::vector<int>{5, 2}));
    EXPECT_EQ(At(bag.Props, 5).count(), 7);
    // The library agrees on the value.
    EXPECT_EQ(ParseMessage<pb::BagData>(PropEntry(5, 5, 1) + PropEntry(5, 5, 7)).props().at(5).count(), 7);
}

TEST(OrderedBag, KeepsEntriesAsSent) {
    // Key and type disagree; an entry without a value reads as a default item.
    const OrderedBag bag = ParseOrderedBag(PropEntry(3, 7, 2) + FromHex("0a 02 08 04"));
    // Key 3 holds type 7, which is Sword, so the type must come from the item and not from the
    // key. The record 0a 02 08 04 has only key 4, and its item must still exist with count 0.
    EXPECT_EQ(At(bag.Props, 3).proptype(), pb::Sword);
    ASSERT_NE(bag.Props.Find(4), nullptr);
    EXPECT_EQ(At(bag.Props, 4).count(), 0);
}

TEST(OrderedBag, EmptyBytesGiveAnEmptyBagAndBadBytesThrow) {
    const OrderedBag empty = ParseOrderedBag("");
    EXPECT_TRUE(empty.Props.Empty());
    EXPECT_TRUE(empty.Materials.Empty());
    try {
        // The record claims nine bytes but only two follow.
        ParseOrderedBag(FromHex("0a 09 08 05"));
        ADD_FAILURE() << "parsed";
    } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "parse failed: protoPB.BagData");
    }
}

TEST(OrderedBag, EncodesInItsOwnOrder) {
    // The input has 9 before 1. Erasing and re-adding 9 turns that into 1, 9, so the second parse
    // shows that encoding follows the bag's present order and not the order first read.
    OrderedBag bag = ParseOrderedBag(PropEntry(9, 9, 1) + PropEntry(1, 1, 2) + MaterialEntry(6, 6, 3));
    bag.Props.Erase(9);
    pb::PropItem back;
    back.set_proptype(pb::FireBrand);
    back.set_count(5);
    bag.Props.Set(9, back);

    const OrderedBag again = ParseOrderedBag(ToByteString(bag));
    EXPECT_EQ(KeysOf(again.Props), (std::vector<int>{1, 9}));
    EXPECT_EQ(At(again.Props, 9).count(), 5);
    EXPECT_EQ(At(again.Materials, 6).count(), 3);
}

std::string RoomEntry(const std::string& key, pb::EGameType type, const std::string& showName) {
    pb::RoomCfgMap one;
    // Indexing creates the entry even for the empty key, so a record with that key is written too.
    auto& room = (*one.mutable_cfgmap())[key];
    room.set_type(type);
    room.set_showname(showName);
    return ToByteString(one);  // a single entry, so its bytes are one wire record
}

TEST(OrderedRoomCfgMap, KeepsEntryOrderDuplicatesAndSameTypeRecords) {
    pb::RoomCfgMap withSpawn;
    auto& cave = (*withSpawn.mutable_cfgmap())["cave2"];
    cave.set_type(pb::GTCave);
    cave.set_showname("second cave");
    auto* spawn = cave.add_propspawncfg();
    spawn->set_id(1);
    spawn->mutable_rate()->set_max(5);

    // Serialized protobuf messages can be joined by appending their bytes, so each single-entry
    // map adds one record at a known place. The key solo is sent twice and must come out once, in
    // first place with the later name.
    const std::string bytes = RoomEntry("solo", pb::GTSolo, "solo") +
                              RoomEntry("cave", pb::GTCave, "first cave") + ToByteString(withSpawn) +
                              RoomEntry("solo", pb::GTSolo, "solo again") + RoomEntry("", pb::GTNone, "none");
    const OrderedRoomCfgMap rooms = ParseOrderedRoomCfgMap(bytes);
    EXPECT_EQ(KeysOf(rooms), (std::vector<std::string>{"solo", "cave", "cave2", ""}));
    EXPECT_EQ(At(rooms, "solo").showname(), "solo again");
    EXPECT_EQ(At(rooms, "cave2").propspawncfg(0).rate().max(), 5);

    std::vector<std::string> caves;
    // Two rooms share the type GTCave under different keys, and a scan by type must find both in
    // wire order.
    for (const auto& [key, room] : rooms) {
        if (room.type() == pb::GTCave) caves.push_back(room.showname());
    }
    EXPECT_EQ(caves, (std::vector<std::string>{"first cave", "second cave"}));

    // The record claims five bytes and two follow, so this fails in the same way as a cut-off bag.
    EXPECT_THROW(ParseOrderedRoomCfgMap(FromHex("0a 05 0a 01")), ProtocolError);
}

}  // namespace
