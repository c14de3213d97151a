/*
 * Checks both directions between protobuf enum values and text: a value without a name prints as
 * its decimal number, while parsing takes exact names of the requested enum only, so printed
 * numbers do not parse back.
 */
#include <gtest/gtest.h>

#include "protocol/EnumText.h"
#include "protocol/protoPB.pb.h"

namespace pb = protoPB;

namespace {

TEST(EnumText, NameOrDecimalNumber) {
    EXPECT_EQ(EnumName(pb::FuYellowFire), "FuYellowFire");
    EXPECT_EQ(EnumName(pb::SE_NoneErr), "SE_NoneErr");
    EXPECT_EQ(EnumName(pb::Debug), "Debug");
    EXPECT_EQ(EnumName(pb::PropNone), "PropNone");
    EXPECT_EQ(EnumName(static_cast<pb::EPropType>(99)), "99");
    EXPECT_EQ(EnumName(static_cast<pb::EClientMsg>(4)), "4");  // the gap in the codes
    EXPECT_EQ(EnumName(static_cast<pb::EGameEvent>(-3)), "-3");
    EXPECT_EQ(EnumName(static_cast<pb::EPropEffect>(1)), "1");
}

TEST(EnumText, ParsesExactNamesOnly) {
    EXPECT_EQ(ParseEnumName<pb::EPropType>("Sword"), pb::Sword);
    EXPECT_EQ(ParseEnumName<pb::ERoleField>("RfSpeed"), pb::RfSpeed);
    EXPECT_EQ(ParseEnumName<pb::EPropMaterial>("Wood"), pb::Wood);
    // Wood is a name of EPropMaterial and must fail for EPropType; 7 fails too, although it is the
    // number behind Sword.
    for (const char* bad : {"sword", "SWORD", " Sword", "Sword ", "7", "", "Wood"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseEnumName<pb::EPropType>(bad).has_value());
    }
}

}  // namespace
