/*
 * Fixes the byte format that the protocol helpers write and accept, with most expected bytes
 * spelled in hex. The encoding tests build messages and compare the output of ToByteString. The
 * decoding tests start mostly from hand-written bytes, including unpacked lists and explicit
 * zeros, and look at the parsed fields. Two rules need care when changing the helpers: a negative
 * zero float stays off the wire, and the target id of OpTarget reads as kNoTargetId when it was
 * not sent. Malformed bytes must raise ProtocolError with the message type in its text.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Hex.h"
#include "protocol/MessageCodes.h"
#include "protocol/Wire.h"

namespace pb = protoPB;
using google::protobuf::Message;

namespace {

// Every message whose fields are all default is zero bytes, and zero bytes parse to all defaults.
TEST(WireEncoding, AllDefaultMessagesAreZeroBytesBothWays) {
    // Built by push_back inside a lambda because a unique_ptr cannot be copied out of an
    // initializer list.
    const std::vector<std::unique_ptr<Message>> samples = [] {
        std::vector<std::unique_ptr<Message>> v;
        v.push_back(std::make_unique<pb::OperatePackage>());
        v.push_back(std::make_unique<pb::PropItem>());
        v.push_back(std::make_unique<pb::SkillJsonStruct>());
        v.push_back(std::make_unique<pb::MapInfoConfigTable>());
        v.push_back(std::make_unique<pb::GameResult>());
        return v;
    }();
    for (const auto& m : samples) {
        SCOPED_TRACE(m->GetDescriptor()->full_name());
        EXPECT_EQ(ToByteString(*m), "");
        // New gives an empty message of the sample's own type, so one loop serves all of them
        // through the base class.
        std::unique_ptr<Message> parsed(m->New());
        MergeOrThrow(*parsed, std::string_view());
        EXPECT_EQ(parsed->ByteSizeLong(), 0u);
    }
    // Explicitly written defaults stay off the wire too.
    pb::OperatePackage op;
    op.set_optype(pb::None);
    op.set_oprole(0);
    op.set_data("");
    EXPECT_EQ(ToByteString(op), "");
}

struct EncodeCase {
    const char* name;
    // Builds and encodes the message when called, so a failure inside it is reported under the
    // case name.
    std::function<std::string()> encode;
    const char* hex;
};

TEST(WireEncoding, EncodesTheAgreedBytes) {
    // A tag is the field number times 8 plus the wire type: 0x28 is field 5 as a varint, 0x1a
    // field 3 with a length. A negative int32 is widened to 64 bits first, and at seven bits per
    // byte that takes ten bytes.
    const std::vector<EncodeCase> cases = {
        {"-1 is a ten-byte varint",
         [] {
             pb::OpUseProp m;
             m.set_proptype(pb::Sword);
             m.set_targetrole(-1);
             return ToByteString(m);
         },
         "08 07 28 ff ff ff ff ff ff ff ff ff 01"},
        {"a zero count leaves only the type",
         [] {
             pb::PropItem m;
             m.set_proptype(pb::Sword);
             m.set_count(0);
             return ToByteString(m);
         },
         "08 07"},
        {"a present empty nested message is a zero-length record",
         [] {
             pb::MapProp m;
             m.mutable_position();
             return ToByteString(m);
         },
         "1a 00"},
        {"repeated int32 is packed",
         [] {
             pb::SkillEffect m;
             m.add_targetid(5);
             m.add_targetid(7);
             return ToByteString(m);
         },
         "1a 02 05 07"},
        {"fields above 15 take two-byte tags; float is four little-endian bytes",
         [] {
             pb::SkillJsonStruct m;
             // Tag bytes 80 01 decode to 128, field 16 as a varint. Bytes e5 01 decode to 101 +
             // 128 = 229 = 28 * 8 + 5, field 28 as a four-byte value, and 1.5 is 0x3fc00000 sent
             // low byte first.
             m.set_durendeffectparamvalue(1);
             m.set_flydistance(1.5f);
             return ToByteString(m);
         },
         "80 01 01 e5 01 00 00 c0 3f"},
        {"map entries carry key 1 and value 2",
         [] {
             // The entry is six bytes long: 08 07 is the key, then 12 02 opens the item, where 10
             // 02 is the count. The item's type was never set, so it is absent.
             pb::BagData m;
             (*m.mutable_props())[7].set_count(2);
             return ToByteString(m);
         },
         "0a 06 08 07 12 02 10 02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToHex(c.encode()), c.hex);
    }
}

TEST(WireEncoding, NegativeZeroFloatIsNotWrittenAnywhere) {
    pb::OpMove move;
    move.set_x(-0.0f);
    move.set_y(2.0f);
    // 0x25 is field 4 as a four-byte value, so only y was written and nothing stands for x.
    EXPECT_EQ(ToHex(ToByteString(move)), "25 00 00 00 40");
    EXPECT_TRUE(std::signbit(move.x())) << "the caller's message is left as it was";

    pb::SkillEffect effect;  // nested message keeps its presence, loses the float
    // Only the float is dropped. Removing the whole Direction would make the receiver see it as
    // absent, which Required treats as an error.
    effect.mutable_direction()->set_x(-0.0f);
    EXPECT_EQ(ToHex(ToByteString(effect)), "32 00");

    pb::MapInfoConfigTable table;  // inside a map value
    (*table.mutable_proppointmap())[1].set_x(-0.0f);
    // The record is field 8 with four bytes: key 1 as 08 01, then 12 00 for a point that is
    // present but empty.
    EXPECT_EQ(ToHex(ToByteString(table)), "42 04 08 01 12 00");

    pb::AIActiveRange range;  // inside a repeated message
    range.add_pointlist()->set_y(-0.0f);
    EXPECT_EQ(ToHex(ToByteString(range)), "12 00");

    pb::OpMove viaSetter;
    // WireFloat clears the sign before the value is stored, so this message is all default before
    // it is encoded.
    viaSetter.set_x(WireFloat(-0.0f));
    EXPECT_FALSE(std::signbit(viaSetter.x()));
    EXPECT_EQ(ToByteString(viaSetter), "");

    const auto parsed = ParseMessage<pb::OpMove>(ToByteString(move));
    EXPECT_EQ(parsed.x(), 0.0f);
    // Needed besides the comparison above, because -0.0 equals 0.0 and would pass it.
    EXPECT_FALSE(std::signbit(parsed.x()));
}

TEST(WireEncoding, NaNIsWritten) {
    pb::PingPong ping;
    ping.set_time(std::numeric_limits<float>::quiet_NaN());
    // One tag byte plus four float bytes; a test for default values must not take NaN for zero.
    EXPECT_EQ(ToByteString(ping).size(), 5u);
    // NaN is unequal even to itself, so isnan is the only useful comparison here.
    EXPECT_TRUE(std::isnan(ParseMessage<pb::PingPong>(ToByteString(ping)).time()));
}

TEST(WireEncoding, ToBytesMatchesTheByteString) {
    pb::RequestMapInfo req;
    req.set_mapid(1);
    const auto bytes = ToBytes(req);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FromHex("08 01"));
}

// ---- Receiving ----

TEST(WireDecoding, TargetIdPresetTellsZeroFromNotSent) {
    struct Case {
        const char* name;
        const char* hex;
        int expected;
    };
    const Case cases[] = {
        {"field absent (also how an id of 0 is sent)", "08 01", kNoTargetId},
        {"zero bytes", "", kNoTargetId},
        {"explicit zero on the wire", "10 00", 0},
        {"an id", "10 07", 7},
        {"-1 as ten bytes", "10 ff ff ff ff ff ff ff ff ff 01", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent field keeps the preset, while the explicit 10 00 overwrites it with 0. Since
        // encoding drops zeros, a sent id of 0 arrives as kNoTargetId.
        EXPECT_EQ(ParseMessage<pb::OpTarget>(FromHex(c.hex)).targetid(), c.expected);
    }
    // No other message is preset.
    EXPECT_EQ(ParseMessage<pb::EffectRes>(std::string()).targetid(), 0);
}

TEST(WireDecoding, RepeatedInt32AcceptsPackedAndUnpackedInWireOrder) {
    struct Case {
        const char* name;
        const char* hex;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"packed", "1a 02 05 07", {5, 7}},
        {"unpacked", "18 05 18 07", {5, 7}},
        {"both forms append", "18 05 18 07 1a 02 09 0b", {5, 7, 9, 11}},
        {"negative packed", "1a 0a ff ff ff ff ff ff ff ff ff 01", {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = ParseMessage<pb::SkillEffect>(FromHex(c.hex));
        // Tag 18 carries one value and tag 1a a packed run, both for field 3. Mixed in one message
        // they append in wire order, so 5 and 7 are followed by 9 and 11.
        EXPECT_EQ(std::vector<int>(m.targetid().begin(), m.targetid().end()), c.expected);
    }
}

TEST(WireDecoding, UnknownFieldsAndWrongWireTypesAreSkipped) {
    // OpMove: Direction 2, then unknown 9 (varint), 10 (bytes), 11 (fixed32), 12 (fixed64),
    // Speed sent with the wrong wire type (varint), then X 1.0.
    const auto m = ParseMessage<pb::OpMove>(
        FromHex("08 02 48 05 52 02 61 62 5d 01 02 03 04 61 01 02 03 04 05 06 07 08 10 05 1d 00 00 80 3f"));
    EXPECT_EQ(m.direction(), 2);
    // The bytes 10 05 are field 2 as a varint where a float belongs. They are skipped like an
    // unknown field, and reading goes on to X.
    EXPECT_EQ(m.speed(), 0.0f);
    EXPECT_EQ(m.x(), 1.0f);
}

TEST(WireDecoding, LastValueWinsAndNestedMessagesMerge) {
    const auto room = ParseMessage<pb::LobbyRoom>(FromHex("08 01 10 03 08 02"));
    // The id is sent as 1 and again as 2, and the later one counts; the role count between them is
    // untouched.
    EXPECT_EQ(room.id(), 2);
    EXPECT_EQ(room.rolecount(), 3);

    // MapProp.Prop sent in two pieces: type, then count.
    const auto prop = ParseMessage<pb::MapProp>(FromHex("12 02 08 05 12 02 10 03"));
    // Both records are field 2. The second holds only the count and merges into the first, so the
    // type 5 is kept.
    EXPECT_EQ(prop.prop().proptype(), pb::ZhiXueCao);
    EXPECT_EQ(prop.prop().count(), 3);
}

TEST(WireDecoding, EmptyNestedMessageIsPresentAndAbsentOneIsNot) {
    const auto present = ParseMessage<pb::MapProp>(FromHex("1a 00"));
    // Reading the position gives zeros whether or not it was sent, so only the has accessor can
    // tell the two apart.
    EXPECT_TRUE(present.has_position());
    EXPECT_EQ(present.position().x(), 0.0f);
    EXPECT_FALSE(present.has_prop());
    EXPECT_FALSE(ParseMessage<pb::MapProp>(FromHex("08 01")).has_position());
}

TEST(WireDecoding, UnnamedEnumNumbersAreKept) {
    const auto event = ParseMessage<pb::GameEventPackage>(FromHex("08 0e"));
    // 0x0e is 14, a number without an event name; it must reach the caller unchanged and not turn
    // into 0.
    EXPECT_EQ(static_cast<int>(event.eventtype()), 14);

    const auto opened = ParseMessage<pb::OpTriggerOpRes>(FromHex("32 02 01 2a"));
    // An assertion that stops the test, since the indexed reads below need both elements: 1 for
    // Gold and 0x2a, which is 42.
    ASSERT_EQ(opened.findprops_size(), 2);
    EXPECT_EQ(opened.findprops(0), pb::Gold);
    EXPECT_EQ(static_cast<int>(opened.findprops(1)), 42);

    // A reply whose error was not sent reads as the failure code.
    EXPECT_EQ(ParseMessage<pb::ResponseRegister>(std::string()).error(), pb::SE_UnKownError);
}

TEST(WireDecoding, MalformedInputThrowsNamingTheType) {
    struct Case {
        const char* name;
        const char* hex;
    };
    const Case cases[] = {
        {"truncated varint", "08 ff"},   {"length past the end", "12 05 08 01"},
        {"truncated float", "1d 00 00"}, {"invalid UTF-8 in a string", "12 02 c3 28"},
        {"field number zero", "00 01"},  {"end-group wire type", "0c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The cases break in different places: 08 ff asks for another varint byte, 12 05
            // promises five bytes and has two, 1d needs four and has two, c3 must be followed by a
            // continuation byte and 28 is none, and 0c is field 1 with wire type 4. The error text
            // must be the same for each.
            ParseMessage<pb::RoleInfoInRoom>(FromHex(c.hex));
            ADD_FAILURE() << "parsed";
        } catch (const ProtocolError& e) {
            EXPECT_STREQ(e.what(), "parse failed: protoPB.RoleInfoInRoom");
        }
    }
}

TEST(WireDecoding, ParsesFromBytesAsFromText) {
    const std::vector<std::uint8_t> body = {0x08, 0x01, 0x10, 0x07};
    // The same parser is fed a byte vector through WireBytes: field 1 holds 1, SE_IntoRoomFailed,
    // and field 2 the id 7.
    const auto m = ParseMessage<pb::IntoRoomResponse>(WireBytes(body));
    EXPECT_EQ(m.errorcode(), pb::SE_IntoRoomFailed);
    EXPECT_EQ(m.idinroom(), 7);
}

TEST(WireDecoding, EnvelopeCarriesItsInnerMessage) {
    pb::OpTarget inner;
    inner.set_targettype(pb::Prop);
    inner.set_targetid(12);
    pb::OperatePackage pkg;
    pkg.set_optype(pb::OperatePickUp);
    pkg.set_oprole(3);
    // The inner message travels as plain bytes in data, so nothing in the envelope but optype says
    // how to read them.
    pkg.set_data(ToByteString(inner));

    // Reading takes two parses, first the envelope and then its data, with the inner type picked
    // by operation and direction.
    const auto echo = ParseMessage<pb::OperatePackage>(ToByteString(pkg));
    using Inner = OpInner<pb::OperatePickUp>::ServerToClient;
    EXPECT_EQ(ParseMessage<Inner>(echo.data()).targetid(), 12);

    // An empty envelope parses to a default inner message (presets applied).
    EXPECT_EQ(ParseMessage<pb::OpTarget>(pb::OperatePackage().data()).targetid(), kNoTargetId);
}

}  // namespace
