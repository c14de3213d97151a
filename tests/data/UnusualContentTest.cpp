/*
 * Loads two in-memory fixtures of uncommon but valid records and checks that their values come out
 * unaltered. The records are then handed to the static helpers of PropConfig and MallCfgData,
 * which turn effect texts, currencies and product kinds into values, so table and helpers are
 * tested together.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/MallCfgData.h"
#include "data/PropConfig.h"
#include "engine/platform/LogCapture.h"

namespace pb = protoPB;
using engine::LogCapture;
using engine::LogLevel;

// The loaders keep the unusual values of the fixtures as authored: what the
// match and the shop make of them is decided from these records.
namespace {

// The pairs differ in sign and size: delays of 1 and 500, end values of 5 and -10. Clamping or
// taking the absolute value while loading would show up here.
TEST(UnusualContent, PropValuesTheShippedTableAvoidsAreReadAsAuthored) {
    const PropConfig props(
        datatest::MemoryAssets()
            .Put("Config/PropCfg", datatest::EncodeFixture<pb::SkillJsonArray>("PropCases"))
            .Reader());
    const auto healing = props.GetPropItem(pb::FuYellowThunder);
    const auto striking = props.GetPropItem(pb::TaurenAttack);
    ASSERT_NE(healing, nullptr);
    ASSERT_NE(striking, nullptr);
    EXPECT_EQ(healing->delaychecktargettime(), 1);
    EXPECT_EQ(healing->durendeffectparamvalue(), 5);
    EXPECT_EQ(striking->delaychecktargettime(), 500);
    EXPECT_EQ(striking->durendeffectparamvalue(), -10);

    const auto empty = props.GetPropItem(pb::XuanMingZhang);
    ASSERT_NE(empty, nullptr);
    // Opened after the table is loaded, so the count concerns only the parsing of the empty field.
    LogCapture log;
    EXPECT_EQ(PropConfig::GetBufferRoleField(empty->effectparam()), pb::RfNone);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an empty field is no error";

    const auto stealth = props.GetPropItem(pb::StealthBall);
    ASSERT_NE(stealth, nullptr);
    EXPECT_EQ(PropConfig::GetBufferRoleField(stealth->effectparam()), pb::RfAlpha);
    EXPECT_EQ(stealth->durendeffectparamvalue(), 100);
}

TEST(UnusualContent, ShopGoodsOtherThanCoinPricedPropsKeepTheirCurrencyAndKind) {
    const MallCfgData mall("Config/",
                           datatest::MemoryAssets()
                               .Put("Config/MallCfg", datatest::EncodeFixture<pb::MallList>("MallCases"))
                               .Reader());
    // An id is unique only within its page: id 1 stands for different goods under three tags here.
    // Price text and sub type come from separate fields, so the cube-priced prop still yields its
    // number, 2.
    const struct {
        pb::EMallTag tag;
        int id;
        const char* price;
        int subType;
    } cases[] = {
        {pb::MainMallTag, 1, "￥", -1},    // cubes for money: no prop
        {pb::PharmacyTag, 1, "金币", 5},   // the same id on another page
        {pb::PharmacyTag, 3, "方块", 2},   // a prop priced in cubes
        {pb::MakePropTag, 1, "金币", -1},  // a material: no prop
    };
    for (const auto& c : cases) {
        const auto item = mall.GetMallItem(c.tag, c.id);
        ASSERT_NE(item, nullptr) << c.tag << " " << c.id;
        EXPECT_EQ(MallCfgData::GetPriceType(item->pricetype()), c.price) << item->name();
        EXPECT_EQ(MallCfgData::GetSubType(*item), c.subType) << item->name();
    }
    // Id 1 exists on three other pages, so a null here shows that the search does not move on to
    // another tag.
    EXPECT_EQ(mall.GetMallItem(pb::WeaponTag, 1), nullptr);
}

}  // namespace
