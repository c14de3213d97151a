/*
 * Exercises the Global registry: start-up from config tables, template and sprite lookups, colors
 * by id, mission texts and the player's profile. The registry is one process-wide object, so
 * GlobalFixture points it at a small template store and runs start-up again before each of its
 * tests, then puts the root and reader back. Tests that need other assets swap the reader and call
 * InitGlobalData themselves. Log captures show which misses are silent and which leave an error
 * line.
 */
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/Global.h"
#include "engine/core/Resources.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "protocol/ProtocolError.h"

using engine::LogCapture;
using engine::LogLevel;
namespace pb = protoPB;

namespace {

// The registry over the shipped tables and a small store of templates.
class GlobalFixture : public ::testing::Test {
  protected:
    // The root and the reader must be in place before InitGlobalData, because start-up reads its
    // tables through that reader.
    void SetUp() override {
        engine::Resources::SetRoot(datatest::FixturePath("store"));
        g.SetConfigReader(ConfigStore::Reader());
        g.InitGlobalData();
    }
    // Restores the root and reader only; the tables and profile loaded by the test stay in the
    // registry until the next InitGlobalData or login.
    void TearDown() override {
        engine::Resources::SetRoot(KORVANE_ASSETS_DIR);
        g.SetConfigReader(ConfigStore::Reader());
    }
    static std::string NameOf(const Global::TemplatePtr& t) { return t ? t->name() : "<none>"; }

    Global& g = Global::Instance();
};

TEST(GlobalInstance, IsOneRegistry) {
    EXPECT_EQ(&Global::Instance(), &Global::Instance());
}

TEST_F(GlobalFixture, StartsUpFromTheShippedTablesWithoutAnErrorLine) {
    LogCapture log;
    // SetUp already ran start-up, but before this capture existed; the second run is the one whose
    // lines are counted.
    g.InitGlobalData();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_NE(g.PropCfg.GetPropItem(pb::Sword), nullptr);
    EXPECT_NE(g.RoomCfg.GetRoomCfg(pb::GTCave), nullptr);
    EXPECT_GT(g.LevelData.GetMaxBlood(1), 0);
    EXPECT_FALSE(g.PropMakeData.Data().empty());
    EXPECT_NE(g.MallCfg.GetMallItem(pb::WeaponTag, 1), nullptr);
    EXPECT_NE(g.PropMaterialData.GetMaterial(pb::Wood), nullptr);
    EXPECT_NE(g.PawnData.GetPawnCfg(2), nullptr);
    EXPECT_EQ(NameOf(g.SceneParam.GhostPrefab), "ghost");
}

TEST_F(GlobalFixture, MapTemplatesFollowPrefabNamesAndMissSilently) {
    LogCapture log;
    EXPECT_EQ(NameOf(g.GetPropPrefab(pb::Gold)), "Gold");
    EXPECT_EQ(NameOf(g.GetPropPrefab(pb::Sword)), "Sword");
    EXPECT_EQ(g.GetPropPrefab(pb::FuYellowFire), nullptr);  // only a text file at that path
    EXPECT_EQ(g.GetPropPrefab(pb::TaurenAttack), nullptr);  // empty PrefabName
    EXPECT_EQ(g.GetPropPrefab(pb::PropNone), nullptr);
    // None of the three misses above logs anything, unlike a failed sprite load, which leaves an
    // error line.
    EXPECT_EQ(log.lines().size(), 0u);
}

// In-hand, effect and trigger templates are separate lookups: Sword has an in-hand template but no
// effect, and ZhiXueCao the reverse. A prop outside a lookup gives null, the same as a prop whose
// template is absent from the store.
TEST_F(GlobalFixture, FixedCachesHoldOnlyTheirOwnProps) {
    EXPECT_EQ(NameOf(g.PropInHandPrefab(pb::Sword)), "sword");
    EXPECT_EQ(NameOf(g.PropInHandPrefab(pb::TuLongDao)), "tulongdao");
    EXPECT_EQ(g.PropInHandPrefab(pb::FireBrand), nullptr);  // not in this store
    EXPECT_EQ(g.PropInHandPrefab(pb::ZhiXueCao), nullptr);

    EXPECT_EQ(NameOf(g.GetPropEffectPrefab(pb::ZhiXueCao)), "HealEffect");
    EXPECT_EQ(NameOf(g.GetPropEffectPrefab(pb::FuYellowFire)), "FireBoom");
    EXPECT_EQ(g.GetPropEffectPrefab(pb::FuYellowThunder), nullptr);
    EXPECT_EQ(g.GetPropEffectPrefab(pb::Sword), nullptr);

    EXPECT_EQ(NameOf(g.GetPropTriggerPrefab(pb::FuYellowFire)), "prop_trigger_fu_yellow_fire");
    EXPECT_EQ(g.GetPropTriggerPrefab(pb::FuYellowThunder), nullptr);
}

TEST_F(GlobalFixture, TemplatesByNameComeFromTheirFolders) {
    EXPECT_EQ(NameOf(g.GetPropEffectPrefab("HealEffect")), "HealEffect");
    // A name may carry a subfolder; the template's own name is then just the last part, "Spark".
    EXPECT_EQ(NameOf(g.GetPropEffectPrefab("Extra/Spark")), "Spark");
    // This template exists, as the trigger lookup finds it, but lookup by name searches the effect
    // folder only.
    EXPECT_EQ(g.GetPropEffectPrefab("prop_trigger_fu_yellow_fire"), nullptr);
    EXPECT_EQ(g.GetPropEffectPrefab(""), nullptr);
    EXPECT_EQ(NameOf(g.GetRoleOpRangePrefab()), "OperateRangeComp");
}

TEST_F(GlobalFixture, SpritesLoadFromTheTexturePathOrLogTheFailure) {
    EXPECT_EQ(g.GetTexturePath(pb::Gold), "Texture/Prop/gold");
    // The path is built from the prop's record without checking for a file: this one has no
    // picture, as the sprite load below shows.
    EXPECT_EQ(g.GetTexturePath(pb::FuYellowFire), "Texture/Prop/fu_yellow_fire");
    EXPECT_EQ(g.GetTexturePath(pb::TaurenAttack), "");
    EXPECT_EQ(g.GetTexturePath(pb::PropNone), "");

    LogCapture log;
    const auto gold = g.GetPropSprite(pb::Gold);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->texture()->path(), "Texture/Prop/gold");
    EXPECT_EQ(log.lines().size(), 0u);

    EXPECT_EQ(g.GetPropSprite(pb::FuYellowFire), nullptr);  // no picture in this store
    EXPECT_EQ(g.GetPropSprite(pb::TaurenAttack), nullptr);  // no path at all
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{
                               {LogLevel::Error, "load image failed:Texture/Prop/fu_yellow_fire"},
                               {LogLevel::Error, "load image failed:"}}));
    // Cleared so that the next check sees only the Sword load. Contains looks for one line and
    // tolerates others beside it, where the comparison above demands an exact list.
    log.Clear();
    EXPECT_EQ(g.GetPropSprite(pb::Sword), nullptr);  // a file that is no PNG
    EXPECT_TRUE(log.Contains(LogLevel::Error, "load image failed:Texture/Prop/sword"));
}

struct ColorCase {
    int id;
    engine::Color expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails.
void PrintTo(const ColorCase& c, std::ostream* os) {
    const engine::Color& e = c.expected;
    *os << "id " << c.id << " gives (" << e.r << ", " << e.g << ", " << e.b << ", " << e.a << ")";
}

// "Id7", "IdMinus6": test names allow letters, digits and underscores only.
std::string ColorCaseName(const ::testing::TestParamInfo<ColorCase>& info) {
    // The sign is replaced in the text, not by negating the number, so the smallest int, which has
    // no positive counterpart, gets a valid name too.
    std::string digits = std::to_string(info.param.id);
    if (digits.front() == '-') digits.replace(0, 1, "Minus");
    return "Id" + digits;
}

class GlobalColors : public GlobalFixture, public ::testing::WithParamInterface<ColorCase> {};

// The color index is the id modulo 6, moved into 0 to 5 for negative ids. For example 7 % 6 = 1
// gives yellow, and -1 % 6 = -1, plus 6, is 5 and gives magenta. The largest int is 6 * 357913941
// + 1, so it is yellow as well.
TEST_P(GlobalColors, RepeatEverySixIds) {
    EXPECT_EQ(g.GetColor(GetParam().id), GetParam().expected);
}

constexpr engine::Color kRed{1, 0, 0, 1};
// The fractions are 235/255 and 4/255 as floats; the comparison uses EXPECT_EQ, so rounding them
// differently could fail the yellow cases.
constexpr engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kMagenta{1, 0, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Ids, GlobalColors,
    ::testing::Values(ColorCase{0, kRed}, ColorCase{6, kRed}, ColorCase{12, kRed}, ColorCase{1, kYellow},
                      ColorCase{7, kYellow}, ColorCase{2, kBlue}, ColorCase{3, kGreen}, ColorCase{4, kGrey},
                      ColorCase{5, kMagenta}, ColorCase{11, kMagenta},
                      // Not yet in a room (-1) and other negative ids wrap instead of reading outside.
                      ColorCase{-1, kMagenta}, ColorCase{-6, kRed},
                      ColorCase{std::numeric_limits<int>::min(), kGrey},  // -6 * 357913941 - 2
                      ColorCase{std::numeric_limits<int>::max(), kYellow}),
    ColorCaseName);

TEST_F(GlobalFixture, MissionTextsComeFromTheFirstValueOfTheMissionSection) {
    EXPECT_EQ(g.GetStrings("Mission_0"), "零");
    // The expected text holds a backslash followed by the letter n, two characters: GetStrings
    // hands the escape back unexpanded.
    EXPECT_EQ(g.GetStrings("Mission_1"), "一\\n二");
    EXPECT_EQ(g.GetStrings("Mission_9"), "");
    // Keys are case-sensitive, and an unknown key gives an empty string.
    EXPECT_EQ(g.GetStrings("mission_0"), "");
}

TEST_F(GlobalFixture, WithoutAnyAssetStartUpLogsEachLoaderInOrderAndGoesOn) {
    g.SetConfigReader(datatest::MemoryAssets().Reader());
    LogCapture log;
    g.InitGlobalData();
    // Comparing the whole list fixes the order of the loaders as well as their messages: one line
    // for each failed table, and nothing from the steps around them. Reordering the steps of
    // InitGlobalData or adding an error line breaks this test.
    EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{LogLevel::Error, "PropCfg is null"},
                                                         {LogLevel::Error, "load RoomCfg failed !"},
                                                         {LogLevel::Error, "LevCfg is null"},
                                                         {LogLevel::Error, "PropMakeCfg is null"},
                                                         {LogLevel::Error, "load mallconfig failed !"},
                                                         {LogLevel::Error, "PropMaterialCfg is null"},
                                                         {LogLevel::Error, "AICfg is null"}}));
    EXPECT_EQ(g.GetStrings("Mission_0"), "");
    EXPECT_EQ(g.GetPropPrefab(pb::Gold), nullptr);
    EXPECT_EQ(g.GetTexturePath(pb::Gold), "");
    // Steps after the tables still ran.
    EXPECT_NE(g.PropInHandPrefab(pb::Sword), nullptr);
    EXPECT_NE(g.GetPropTriggerPrefab(pb::FuYellowFire), nullptr);
    EXPECT_EQ(g.GetColor(1), kYellow);
}

TEST_F(GlobalFixture, HeldRecordsAndTheProfileSurviveAnotherStartUp) {
    pb::RoleData role;
    role.set_coin(55);
    g.InitRoleInfos(role);
    // These copies keep the profile and the records alive while start-up replaces the tables they
    // came from.
    const auto profile = g.RoleInfo;
    const auto sword = g.PropCfg.GetPropItem(pb::Sword);
    const auto cave = g.RoomCfg.GetRoomCfg(pb::GTCave);

    // An empty store makes the new tables lack these records, so whatever is still readable below
    // comes from the held pointers.
    g.SetConfigReader(datatest::MemoryAssets().Reader());
    {
        // The missing tables log errors again here; nothing reads them, since another test checks
        // them.
        LogCapture quiet;
        g.InitGlobalData();
    }
    EXPECT_EQ(g.PropCfg.GetPropItem(pb::Sword), nullptr);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(sword->proptype(), pb::Sword);
    EXPECT_EQ(cave->scenename(), "CaveScene");
    EXPECT_EQ(g.RoleInfo, profile);
    EXPECT_EQ(g.RoleInfo->Coin(), 55);
}

TEST_F(GlobalFixture, ALoginWithABrokenBagKeepsThePreviousProfile) {
    pb::RoleData good;
    good.set_level(6);
    g.InitRoleInfos(good);
    const auto before = g.RoleInfo;

    pb::RoleData broken;
    broken.set_level(9);
    // Only the bag is bad; the level of 9 is valid. Finding the same profile pointer and level 6
    // afterwards shows that the new profile is built completely before it replaces the old one.
    broken.set_bag(datatest::Corrupt());
    EXPECT_THROW(g.InitRoleInfos(broken), ProtocolError);
    EXPECT_EQ(g.RoleInfo, before);
    EXPECT_EQ(g.RoleInfo->Level(), 6);

    pb::RoleData next;
    next.set_level(2);
    g.InitRoleInfos(next);
    EXPECT_NE(g.RoleInfo, before);  // a new login replaces the profile
    EXPECT_EQ(g.RoleInfo->Level(), 2);
    EXPECT_EQ(before->Level(), 6);  // a holder of the old one is unaffected
}

}  // namespace
