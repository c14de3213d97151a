/*
 * Checks how a RoleInfoData is built from a server message and how its bag and numbers change
 * afterwards. RoleWithBag serializes an ordered bag into the message, the constructor parses it
 * back, and CountsOf flattens the result so that one comparison covers keys, counts and order. The
 * tests then fix the rules for changes: new entries go last, emptied ones vanish, missing ones are
 * logged, and sums stop at the 32-bit limits.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/RoleInfoData.h"
#include "engine/platform/LogCapture.h"
#include "protocol/ProtocolError.h"

using engine::LogCapture;
using engine::LogLevel;
namespace pb = protoPB;

namespace {

using Counts = std::vector<std::pair<std::int32_t, std::int32_t>>;  // key, count

// Follows the map's own iteration order, so comparing two Counts also compares the order of
// entries.
template <class Map>
Counts CountsOf(const Map& m) {
    Counts out;
    for (const auto& [key, item] : m) out.emplace_back(key, item.count());
    return out;
}

// Find that fails the test instead of handing back null.
template <class Map>
const auto& At(const Map& m, std::int32_t key) {
    const auto* v = m.Find(key);
    if (v == nullptr) throw std::out_of_range("key not in bag");
    return *v;
}

// Bag entries in the order given, written as the server's map entries.
pb::RoleData RoleWithBag(const Counts& props, const Counts& materials) {
    OrderedBag bag;
    for (const auto& [k, c] : props) {
        pb::PropItem item;
        item.set_proptype(static_cast<pb::EPropType>(k));
        item.set_count(c);
        bag.Props.Set(k, item);
    }
    for (const auto& [k, c] : materials) {
        pb::PropMaterialItem item;
        item.set_type(static_cast<pb::EPropMaterial>(k));
        item.set_count(c);
        bag.Materials.Set(k, item);
    }
    pb::RoleData role;
    // Fixed values that the tests read back; a test that charges coins starts from the 100 set
    // here.
    role.set_level(3);
    role.set_coin(100);
    role.set_cube(7);
    role.set_exp(40);
    role.set_blood(90);
    role.set_bag(ToByteString(bag));
    return role;
}

TEST(RoleInfoData, KeepsTheNumbersAndTheBagInServerOrder) {
    // The keys are out of numeric order on purpose of the check: a container sorted by key would
    // give 2, 5, 9 and fail.
    const RoleInfoData info(RoleWithBag({{5, 1}, {2, 4}, {9, 2}}, {{3, 6}, {1, 2}}));
    EXPECT_EQ(info.Level(), 3);
    EXPECT_EQ(info.Coin(), 100);
    EXPECT_EQ(info.Cube(), 7);
    EXPECT_EQ(info.Exp(), 40);
    EXPECT_EQ(info.Blood(), 90);
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 1}, {2, 4}, {9, 2}}));
    EXPECT_EQ(CountsOf(info.Materials()), (Counts{{3, 6}, {1, 2}}));
}

TEST(RoleInfoData, DefaultRoleGivesZerosAndAnEmptyBag) {
    // With parentheses in place of the outer braces this line would declare a function, not an
    // object.
    const RoleInfoData info{pb::RoleData()};
    EXPECT_EQ(info.Level() + info.Coin() + info.Cube() + info.Exp() + info.Blood(), 0);
    EXPECT_TRUE(info.Props().Empty());
    EXPECT_TRUE(info.Materials().Empty());
}

TEST(RoleInfoData, UnparsableBagThrows) {
    pb::RoleData role;
    role.set_bag(std::string("\x0a\x05\x08\x01\x12\xff\xff", 7));
    // The braces matter: RoleInfoData(role) as a statement would declare a new variable named role
    // and not parse this one.
    EXPECT_THROW(RoleInfoData{role}, ProtocolError);
}

TEST(RoleInfoData, AddPropAddsToPresentEntriesAndAppendsNewOnes) {
    RoleInfoData info(RoleWithBag({{5, 1}}, {}));
    info.AddProp(7, 3);
    info.AddProp(7, 2);
    info.AddProp(5, 4);
    info.AddProp(9, 0);  // a count of 0 still creates the entry
    // Key 7 was appended with 3 and raised by 2 to 5, while key 5 went from 1 to 5 without losing
    // its first place.
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 5}, {7, 5}, {9, 0}}));
    EXPECT_EQ(At(info.Props(), 7).proptype(), pb::Sword);  // key and item type agree
}

TEST(RoleInfoData, SubPropRemovesAnEntryThatReachesZeroAndReAddedComesLast) {
    RoleInfoData info(RoleWithBag({{5, 3}, {2, 4}, {9, 2}}, {}));
    info.SubProp(5, 1);
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 2}, {2, 4}, {9, 2}}));
    info.SubProp(2, 4);   // exactly what is held
    info.SubProp(9, 10);  // more than is held
    // Both removals end an entry: 4 - 4 is zero, and 2 - 10 is below zero and leaves no negative
    // count behind.
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 2}}));
    info.AddProp(2, 1);
    // Key 2 used to sit second of three; once removed it has no remembered place, so adding it
    // appends it.
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 2}, {2, 1}}));
}

TEST(RoleInfoData, SubtractingWhatTheBagLacksLogsAndChangesNothing) {
    RoleInfoData info(RoleWithBag({{5, 3}}, {{1, 2}}));
    LogCapture log;
    info.SubProp(7, 1);
    info.SubProp(99, 1);
    info.SubMaterial(3, 1);
    // A prop is logged by its enum name where it has one, so 7 appears as Sword and 99 as a
    // number; materials are logged by number.
    EXPECT_EQ(log.lines(),
              (std::vector<engine::LogLine>{{LogLevel::Error, "bagInfos cant find prop type :Sword"},
                                            {LogLevel::Error, "bagInfos cant find prop type :99"},
                                            {LogLevel::Error, "dont have material:3"}}));
    EXPECT_EQ(CountsOf(info.Props()), (Counts{{5, 3}}));
    EXPECT_EQ(CountsOf(info.Materials()), (Counts{{1, 2}}));
}

TEST(RoleInfoData, MaterialsAddAndSubtractLikeACraftingReply) {
    RoleInfoData info(RoleWithBag({}, {{1, 7}, {2, 6}}));
    info.AddMaterial(4, 2);
    info.AddMaterial(1, 1);
    EXPECT_EQ(CountsOf(info.Materials()), (Counts{{1, 8}, {2, 6}, {4, 2}}));
    // Two props of a recipe that needs three of material 2 use six.
    info.SubMaterial(2, 3 * 2);
    info.SubMaterial(1, 3);
    // Material 2 had exactly six, so it disappears; material 1 went 7 + 1 - 3 = 5.
    EXPECT_EQ(CountsOf(info.Materials()), (Counts{{1, 5}, {4, 2}}));
    EXPECT_EQ(At(info.Materials(), 4).type(), pb::LowIronOre);
}

TEST(RoleInfoData, CostCoinMayGoNegativeAndSettersWriteThrough) {
    RoleInfoData info(RoleWithBag({}, {}));
    info.CostCoin(130);
    // 100 - 130 = -30: the cost is not checked against the balance, so a caller that must refuse a
    // purchase has to compare first.
    EXPECT_EQ(info.Coin(), -30);
    info.SetLevel(4);
    info.SetExp(0);
    info.SetBlood(12);
    info.SetCoin(5);
    // RoleInfos exposes the message itself, which shows that the setters change it and not a
    // separate copy.
    EXPECT_EQ(info.RoleInfos().level(), 4);
    EXPECT_EQ(info.RoleInfos().exp(), 0);
    EXPECT_EQ(info.RoleInfos().blood(), 12);
    EXPECT_EQ(info.RoleInfos().coin(), 5);
}

TEST(RoleInfoData, ServerSizedNumbersStayInRange) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    RoleInfoData info(RoleWithBag({{5, kMax}}, {}));
    info.AddProp(5, 1);
    // The sum stops at the maximum; wrapping around would turn a full stack into a negative count,
    // which counts as used up.
    EXPECT_EQ(At(info.Props(), 5).count(), kMax);
    info.SubProp(5, kMin);  // "removes" a negative count: the entry grows, it is not removed
    EXPECT_EQ(At(info.Props(), 5).count(), kMax);
    info.SetCoin(kMin);
    info.CostCoin(1);
    // The lower end is held the same way: the smallest value minus 1 stays the smallest value.
    EXPECT_EQ(info.Coin(), kMin);
}

}  // namespace
