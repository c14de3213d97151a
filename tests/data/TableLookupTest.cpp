/*
 * Checks how the configuration tables answer lookups: which record wins, what a miss returns and
 * which error lines it leaves in the log. A table is built from a reader, either one over fixtures
 * encoded in memory or the one from ConfigStore::Reader(), and is then asked through its getters.
 * Where log lines matter, the place at which the LogCapture is opened belongs to the test: opened
 * before the table is built, it also hears the loading. The material and pawn tests load prefabs
 * and pictures too, so their fixture switches the shared resource root and sets it again
 * afterwards.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/LevelCfg.h"
#include "data/MallCfgData.h"
#include "data/PawnCfg.h"
#include "data/PropConfig.h"
#include "data/PropMakeCfg.h"
#include "data/PropMaterialConfig.h"
#include "data/RoomData.h"
#include "engine/core/Resources.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "protocol/protoPBWire.pb.h"

using engine::LogCapture;
using engine::LogLevel;
namespace pb = protoPB;

namespace {

// Builds a new table per call over a reader that holds nothing but the RoomCfg asset. RoomData is
// given only the "Config/" prefix, so the path put into memory has to be that prefix followed by
// the table's name.
RoomData FixtureRooms() {
    return RoomData(
        "Config/", datatest::MemoryAssets()
                       .Put("Config/RoomCfg", datatest::EncodeFixture<protoPBWire::RoomCfgMapWire>("RoomCfg"))
                       .Reader());
}

// The table is keyed by text while the lookup is by game type, so the records are searched in
// order. The entry cave_a stands before cave_b, and GTCave has to give CaveA.
TEST(RoomData, SearchesRecordsInEntryOrderAndTakesTheFirstMatch) {
    const RoomData rooms = FixtureRooms();
    // ASSERT ends the test here on a null result, before the next line reads through it.
    ASSERT_NE(rooms.GetRoomCfg(pb::GTCave), nullptr);
    EXPECT_EQ(rooms.GetRoomCfg(pb::GTCave)->scenename(), "CaveA");
    // A repeated key keeps its first place and takes the later value.
    EXPECT_EQ(rooms.GetRoomCfg(pb::GTSolo)->scenename(), "SoloLater");
    std::vector<std::string> keys;
    for (const auto& [key, room] : rooms.GetAllRoomCfg()) keys.push_back(key);
    // Sorting by key would give cave_a, cave_b, none, solo, so this comparison fails if the entry
    // order is lost. The repeated key shows up once, at its first place.
    EXPECT_EQ(keys, (std::vector<std::string>{"none", "cave_a", "solo", "cave_b"}));
    EXPECT_EQ(rooms.GetRoomCfg(pb::GTFoyer), nullptr);
    // Spawn settings parse along and change nothing.
    EXPECT_EQ(rooms.GetRoomCfg(pb::GTCave)->propspawncfg(0).rate().max(), 9);
}

TEST(RoomData, FindsByShowNameExactly) {
    const RoomData rooms = FixtureRooms();
    ASSERT_NE(rooms.GetRoomCfgByShowName("洞穴乙"), nullptr);
    EXPECT_EQ(rooms.GetRoomCfgByShowName("洞穴乙")->scenename(), "CaveB");
    // One trailing space is enough to miss, as the name is not trimmed before it is compared.
    EXPECT_EQ(rooms.GetRoomCfgByShowName("洞穴乙 "), nullptr);
    EXPECT_EQ(rooms.GetRoomCfgByShowName(""), nullptr);
}

TEST(RoomData, CurrentRoomIsNothingWhileTheGameTypeIsNone) {
    const RoomData rooms = FixtureRooms();
    ASSERT_NE(rooms.GetRoomCfg(pb::GTNone), nullptr);  // a GTNone record exists
    // The record found just above proves that this null comes from the game type itself and not
    // from a gap in the table.
    EXPECT_EQ(rooms.GetCurRoomCfg(pb::GTNone), nullptr);
    EXPECT_EQ(rooms.GetCurRoomCfg(pb::GTCave)->scenename(), "CaveA");

    // CurrentGameType is static and so shared with the other tests of the process; it has to be
    // put back before the test ends. The checks in between use EXPECT, since a failing ASSERT
    // would return at once and leave GTSolo installed.
    const auto saved = RoomData::CurrentGameType;
    EXPECT_EQ(rooms.GetCurRoomCfg(), nullptr);  // nothing installed: GTNone
    RoomData::CurrentGameType = [] { return pb::GTSolo; };
    EXPECT_EQ(rooms.GetCurRoomCfg()->scenename(), "SoloLater");
    RoomData::CurrentGameType = saved;
}

TEST(PropConfig, LooksUpBySkillIdAndMissesSilently) {
    const auto read = datatest::MemoryAssets()
                          .Put("Config/PropCfg", datatest::EncodeFixture<pb::SkillJsonArray>("PropCfg"))
                          .Reader();
    // Opened before the table is built, so the zero at the end covers loading as well as the
    // lookups.
    LogCapture log;
    const PropConfig props(read);
    // SkillId 1 keys the record even though its PropType field says Sword.
    ASSERT_NE(props.GetPropItem(pb::Gold), nullptr);
    EXPECT_EQ(props.GetPropItem(pb::Gold)->name(), "gold");
    EXPECT_EQ(props.GetPropItem(pb::FlyFireBall), nullptr);
    // A number below the enum's values is an ordinary miss: null, and no error line.
    EXPECT_EQ(props.GetPropItem(static_cast<pb::EPropType>(-3)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A returned record has to stay readable after its table is gone. Assigning a new PropConfig drops
// the old records, so a plain pointer into the table would dangle here; the result of GetPropItem
// must keep its record alive by itself.
TEST(PropConfig, RecordsOutliveAReloadOfTheirTable) {
    PropConfig props(ConfigStore::Reader());
    const auto sword = props.GetPropItem(pb::Sword);
    ASSERT_NE(sword, nullptr);
    props = PropConfig(datatest::MemoryAssets().Reader());  // reloaded, now empty
    EXPECT_EQ(props.GetPropItem(pb::Sword), nullptr);
    EXPECT_EQ(sword->proptype(), pb::Sword);
    EXPECT_TRUE(sword->isweapon());
}

// The logs flag is separate from the expected value because RfNone comes back both from accepted
// text and from text that is refused with an error.
struct RoleFieldCase {
    const char* text;
    pb::ERoleField expected;
    bool logs;
};

// GoogleTest finds this overload through the namespace of RoleFieldCase, so the two must stay
// together. Failing cases are then shown by their text and not as raw bytes.
void PrintTo(const RoleFieldCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class BufferRoleField : public ::testing::TestWithParam<RoleFieldCase> {};

TEST_P(BufferRoleField, ParsesExactValueNames) {
    LogCapture log;
    EXPECT_EQ(PropConfig::GetBufferRoleField(GetParam().text), GetParam().expected);
    EXPECT_EQ(log.Count(LogLevel::Error), GetParam().logs ? 1u : 0u);
}

// Four rows end in RfNone. The empty text and the literal name do so quietly, while the wrong
// letter case and the digit "3" cost one error line: a number is not taken as an enum value.
INSTANTIATE_TEST_SUITE_P(Texts, BufferRoleField,
                         ::testing::Values(RoleFieldCase{"", pb::RfNone, false},
                                           RoleFieldCase{"RfSpeed", pb::RfSpeed, false},
                                           RoleFieldCase{"RfBlood", pb::RfBlood, false},
                                           RoleFieldCase{"RfAlpha", pb::RfAlpha, false},
                                           RoleFieldCase{"RfState", pb::RfState, false},
                                           RoleFieldCase{"RfNone", pb::RfNone, false},
                                           RoleFieldCase{"rfspeed", pb::RfNone, true},
                                           RoleFieldCase{"3", pb::RfNone, true}));

// A level without a record gives 0 from GetMaxBlood but null from GetLevelCfg, so only callers of
// the second have a pointer to check. The numbers 0, 11 and -1 try both ends of the range.
TEST(LevelCfg, MaxBloodIsZeroForALevelWithoutARecord) {
    const LevelCfg levels("Config/", ConfigStore::Reader());
    EXPECT_GT(levels.GetMaxBlood(1), 0);
    EXPECT_EQ(levels.GetMaxBlood(0), 0);
    EXPECT_EQ(levels.GetMaxBlood(11), 0);
    EXPECT_EQ(levels.GetMaxBlood(-1), 0);
    EXPECT_EQ(levels.GetLevelCfg(11), nullptr);
}

TEST(PropMakeCfg, MissingRecipeLogsThePropName) {
    const PropMakeCfg recipes("Config/", ConfigStore::Reader());
    // Opened after loading, so the list compared below holds lookup lines only. The hit for
    // FuYellowFire must add none.
    LogCapture log;
    EXPECT_NE(recipes.GetFormual(pb::FuYellowFire), nullptr);
    EXPECT_EQ(recipes.GetFormual(pb::Gold), nullptr);
    EXPECT_EQ(recipes.GetFormual(static_cast<pb::EPropType>(99)), nullptr);
    // The line carries the enum value's name where the number has one, as for Gold, and the bare
    // number otherwise, as for 99.
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{LogLevel::Error, "cant find prop type :Gold"},
                                                         {LogLevel::Error, "cant find prop type :99"}}));
}

TEST(PropMakeCfg, WithoutItsAssetEveryRecipeLookupLogsAMiss) {
    // Here the capture has to come before the constructor, because the first of the two expected
    // lines is written while loading. The missing asset leaves an empty table that can still be
    // asked.
    LogCapture log;
    const PropMakeCfg recipes("Config/", datatest::MemoryAssets().Reader());
    EXPECT_TRUE(recipes.Data().empty());
    EXPECT_EQ(recipes.GetFormual(pb::FuYellowFire), nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<engine::LogLine>{{LogLevel::Error, "PropMakeCfg is null"},
                                            {LogLevel::Error, "cant find prop type :FuYellowFire"}}));
}

// The lookup has two stages, the page by its tag and then the item by its id. Only a failure of
// the first stage is logged; id 42 on an existing page is a silent null.
TEST(MallCfgData, ItemLookupLogsAMissingPageOnceAndAMissingItemNotAtAll) {
    const MallCfgData mall("Config/", ConfigStore::Reader());
    LogCapture log;
    const auto herb = mall.GetMallItem(pb::PharmacyTag, 1);
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(herb->subproducttype(), "ZhiXueCao");
    EXPECT_EQ(mall.GetMallItem(pb::PharmacyTag, 42), nullptr);
    // Still empty after one hit and one missing item, so the two lines checked further down can
    // only come from the missing pages.
    EXPECT_EQ(log.lines().size(), 0u);

    EXPECT_EQ(mall.GetMallItem(pb::TagNone, 1), nullptr);
    EXPECT_EQ(mall.GetMallItem(static_cast<pb::EMallTag>(9), 1), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{LogLevel::Error, "cant find malltag type:TagNone"},
                                                         {LogLevel::Error, "cant find malltag type:9"}}));
}

// Only PTRMB and PTCube have texts of their own. Other values fall back to the gold text,
// including PriceNone and the undeclared number 77.
TEST(MallCfgData, PriceTextsByCurrency) {
    EXPECT_EQ(MallCfgData::GetPriceType(pb::PTRMB), "￥");
    EXPECT_EQ(MallCfgData::GetPriceType(pb::PTCube), "方块");
    EXPECT_EQ(MallCfgData::GetPriceType(pb::PTGold), "金币");
    EXPECT_EQ(MallCfgData::GetPriceType(pb::PriceNone), "金币");
    EXPECT_EQ(MallCfgData::GetPriceType(static_cast<pb::EPriceType>(77)), "金币");
}

// An expected -1 has two sources, told apart by the logs flag: the product is no prop, or it is a
// prop whose sub type names no known value.
struct SubTypeCase {
    pb::EProduceType product;
    const char* subType;
    int expected;
    bool logs;
};

void PrintTo(const SubTypeCase& c, std::ostream* os) {
    *os << c.product << " \"" << c.subType << '"';
}

class MallSubType : public ::testing::TestWithParam<SubTypeCase> {};

// GetSubType is static and reads only the item it is given, so the item is put together by hand
// and no mall table is loaded.
TEST_P(MallSubType, IsThePropNumberOfAPropProductOnly) {
    pb::MallItem item;
    item.set_producttype(GetParam().product);
    item.set_subproducttype(GetParam().subType);
    LogCapture log;
    EXPECT_EQ(MallCfgData::GetSubType(item), GetParam().expected);
    EXPECT_EQ(log.Count(LogLevel::Error), GetParam().logs ? 1u : 0u);
}

// The product type decides first: "Sword" is a prop name, yet under ProduceMaterial it gives -1
// without a line. For ProduceProp the text must be the exact value name, so ZhiXueCao gives 5
// while the text "5" is refused with an error.
INSTANTIATE_TEST_SUITE_P(Items, MallSubType,
                         ::testing::Values(SubTypeCase{pb::ProduceProp, "ZhiXueCao", 5, false},
                                           SubTypeCase{pb::ProduceProp, "JinChuangYao", 8, false},
                                           SubTypeCase{pb::ProduceMaterial, "Sword", -1, false},
                                           SubTypeCase{pb::ProduceCube, "ZhiXueCao", -1, false},
                                           SubTypeCase{pb::ProduceTypeNone, "Sword", -1, false},
                                           SubTypeCase{pb::ProduceProp, "zhixuecao", -1, true},
                                           SubTypeCase{pb::ProduceProp, "", -1, true},
                                           SubTypeCase{pb::ProduceProp, "5", -1, true}));

// The resource root is shared by the whole process, so a test that left it changed would alter
// what later tests load. GoogleTest calls TearDown even when an ASSERT has cut the test body
// short. The root is set back to KORVANE_ASSETS_DIR, not to whatever was in force before.
class StoreRoot : public ::testing::Test {
  protected:
    void SetUp() override { engine::Resources::SetRoot(datatest::FixturePath("store")); }
    void TearDown() override { engine::Resources::SetRoot(KORVANE_ASSETS_DIR); }
};

using PropMaterialLookups = StoreRoot;

// The three getters share the same miss: without a record for the material they return null and
// write one line, whether the caller wanted the record, the prefab or the texture. MaterialNone is
// logged by name, 12 and -1 by number.
TEST_F(PropMaterialLookups, MissingMaterialLogsItsNameOrNumberForEveryLookup) {
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    LogCapture log;
    EXPECT_EQ(materials.GetMaterial(pb::MaterialNone), nullptr);
    EXPECT_EQ(materials.GetPrefab(static_cast<pb::EPropMaterial>(12)), nullptr);
    EXPECT_EQ(materials.GetTexture(static_cast<pb::EPropMaterial>(-1)), nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<engine::LogLine>{{LogLevel::Error, "cant find prop material :MaterialNone"},
                                            {LogLevel::Error, "cant find prop material :12"},
                                            {LogLevel::Error, "cant find prop material :-1"}}));
}

// The prefab path is the fixed folder plus the enum value's name. Cinnabar does have a record, or
// the line would read "cant find prop material"; it is the prefab that this store lacks.
TEST_F(PropMaterialLookups, PrefabLoadsFromTheMaterialFolderOrLogsItsPath) {
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    LogCapture log;
    const auto paper = materials.GetPrefab(pb::YellowPaper);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->name(), "YellowPaper");
    EXPECT_EQ(materials.GetPrefab(pb::Cinnabar), nullptr);
    EXPECT_EQ(
        log.lines(),
        (std::vector<engine::LogLine>{{LogLevel::Error, "cant find prefab:Prefab/PropMaterial/Cinnabar"}}));
}

// A picture that cannot be loaded gives null without a log line, unlike a missing prefab. The path
// ends in "wood" and not "Wood", so it is not simply the enum name as the prefab path is.
TEST_F(PropMaterialLookups, TextureIsTheMaterialPictureOrNothingWithoutALine) {
    const PropMaterialConfig materials("Config/", ConfigStore::Reader());
    LogCapture log;
    const auto wood = materials.GetTexture(pb::Wood);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->texture()->path(), "Texture/PropMaterial/wood");
    EXPECT_EQ(materials.GetTexture(pb::Rosin), nullptr);  // not in this store
    EXPECT_EQ(log.lines().size(), 0u);
}

using PawnLookups = StoreRoot;

// Two different misses look the same to the caller: pawn 1 has a record but no template, pawn 3
// has no record. Both give a null prefab and, unlike the materials, write nothing to the log.
TEST_F(PawnLookups, PrefabComesFromTheRoleFolderAndMissesSilently) {
    const PawnCfg pawns(ConfigStore::Reader());
    LogCapture log;
    ASSERT_NE(pawns.GetPrefab(2), nullptr);
    EXPECT_EQ(pawns.GetPrefab(2)->name(), "ai_tauren");
    EXPECT_EQ(pawns.GetPrefab(1), nullptr);  // record, but no template in this store
    EXPECT_EQ(pawns.GetPrefab(3), nullptr);  // no record
    EXPECT_EQ(pawns.GetPawnCfg(3), nullptr);
    EXPECT_EQ(log.lines().size(), 0u);
    // The pawn's bag lists parse into the record.
    EXPECT_EQ(pawns.GetPawnCfg(2)->bagmaterials_size(), 2);
}

}  // namespace
