/*
 * Pins the tables that say which body each message code, operation, event and AI action carries,
 * and the typed helpers keyed by those codes. The lookups return a BodyInfo, which Describe turns
 * into short text so that whole tables can be compared row by row. Numbers that name no code are
 * looked up as well and must give no body. The later tests encode, parse and wrap bodies through
 * templates, and expect ProtocolError when an envelope holds another kind than the one asked for.
 */
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/MessageCodes.h"

namespace pb = protoPB;

namespace {

// A body as the code table writes it: a message name, or one of the non-message kinds.
std::string Describe(const BodyInfo& b) {
    switch (b.Kind) {
        case BodyKind::None:
            return "-";
        case BodyKind::Empty:
            return "empty";
        case BodyKind::RoomId:
            return "room id";
        case BodyKind::LocalEvent:
            return "local";
        case BodyKind::Unparsed:
            return "any";
        case BodyKind::Message:
            // The type name carries its package, so eight characters are cut: protoPB.MapMaterial
            // becomes MapMaterial. A name shorter than the prefix would make substr throw.
            return std::string(b.TypeName()).substr(std::string("protoPB.").size());
    }
    // Reached only if Kind holds a value outside the cases above. No table expects this text, so
    // the comparison then fails.
    return "?";
}

// One expected table line: the wire number and the Describe text for each direction, where a dash
// means no body.
struct Row {
    int number;
    const char* c2s;
    const char* s2c;
};

TEST(MessageCodes, EveryCodeCarriesItsBodies) {
    const Row rows[] = {
        {0, "-", "-"},
        {1, "RequestLogin", "LoginResponse"},
        {2, "RequestRegister", "ResponseRegister"},
        {3, "RequestCheckVersion", "CheckViersionRes"},
        {5, "RequestMapInfo", "MapInfoResponse"},
        {6, "empty", "-"},
        {7, "-", "-"},
        {8, "room id", "IntoRoomResponse"},
        {9, "empty", "LobbyInfo"},
        {10, "OperatePackage", "OperatePackage"},
        {11, "-", "local"},
        {12, "-", "GameEventPackage"},
        {13, "-", "RoleInfoInRoom"},
        {14, "-", "UpdateRoomData"},
        {15, "-", "AIAction"},
        {16, "CreateRoomRequest", "-"},
        {17, "-", "local"},
        {18, "MakePropRequest", "MakePropResponse"},
        {19, "empty", "ResponseAllAIData"},
        {20, "MallBuyRequest", "MallBuyResponse"},
        {200, "PingPong", "any"},
        {201, "DebugRequest", "-"},
        {4, "-", "-"},  // numbers that name no code
        {21, "-", "-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        // The cast lets 4 and 21, which have no enumerator, reach the lookup like any other
        // number.
        const auto code = static_cast<pb::EClientMsg>(r.number);
        EXPECT_EQ(Describe(BodyOf(code, WireDirection::ClientToServer)), r.c2s);
        EXPECT_EQ(Describe(BodyOf(code, WireDirection::ServerToClient)), r.s2c);
    }
}

TEST(MessageCodes, TableCoversEveryNamedCodeOnce) {
    const auto* e = pb::EClientMsg_descriptor();
    std::set<int> routed;
    // The second member of the insert result is false for a code seen before. Comparing the sets
    // below would hide such a duplicate.
    for (const auto& r : AllMessageRoutes()) EXPECT_TRUE(routed.insert(r.Code).second) << r.Code;
    std::set<int> named;
    // The names come from the protobuf descriptor, so a code added to the schema without a route
    // makes the two sets differ, even when nobody extends the rows above.
    for (int i = 0; i < e->value_count(); ++i) named.insert(e->value(i)->number());
    EXPECT_EQ(routed, named);
}

TEST(MessageCodes, OperationInnerMessages) {
    const Row rows[] = {
        {0, "-", "empty"},
        {1, "OpTarget", "-"},
        {2, "OpUseProp", "SkillEffect"},
        {3, "OpSelectProp", "OpSelectProp"},
        {4, "-", "-"},
        {5, "OpMove", "OpMove"},
        {6, "OpTrigger", "OnTriggerRes"},
        {7, "-", "OpTarget"},
        {8, "-", "OpTriggerOpRes"},
        {9, "OpPropTrigger", "OpPropTriggerRes"},
        {10, "OpTrigger", "-"},
        {11, "-", "-"},
    };
    // The two directions are looked up apart because their types can differ: operation 6 goes out
    // as OpTrigger and comes back as OnTriggerRes, while 1 has a body in one direction only.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        const auto op = static_cast<pb::EOpType>(r.number);
        EXPECT_EQ(Describe(OpInnerOf(op, WireDirection::ClientToServer)), r.c2s);
        EXPECT_EQ(Describe(OpInnerOf(op, WireDirection::ServerToClient)), r.s2c);
    }
}

TEST(MessageCodes, EventAndActionInnerMessages) {
    const std::vector<const char*> events = {"-",
                                             "GEStartMission",
                                             "GERoleDead",
                                             "GEBufferStateDone",
                                             "GERoleRelive",
                                             "GEExitRoom",
                                             "GameResult",
                                             "GEDelayAttackDone",
                                             "GEDelayCheckTargetDone",
                                             "GEGuardianGhostDead",
                                             "GEFlySpellExplosion",
                                             "GESpawnProp",
                                             "MapMaterial",
                                             "GEDestroySpell",
                                             "-" /* 14 names no event */};
    // The position in the list is the event number, so a new event must be inserted at its own
    // index. Both ends, 0 and 14, expect no body.
    for (int n = 0; n < static_cast<int>(events.size()); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Describe(EventInnerOf(static_cast<pb::EGameEvent>(n))),
                  events[static_cast<std::size_t>(n)]);
    }
    const std::vector<const char*> actions = {"-",      "AIActionSpawnAI", "AIActionMove",
                                              "AIIdle", "AIAttack",        "-"};
    // Same scheme as for the events, with 0 and 5 as the numbers that have no body.
    for (int n = 0; n < static_cast<int>(actions.size()); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Describe(AIActionInnerOf(static_cast<pb::EAIActionType>(n))),
                  actions[static_cast<std::size_t>(n)]);
    }
}

TEST(MessageCodes, BodyInfoMakesAFreshMessageOfItsType) {
    const auto body = EventInnerOf(pb::Evt_SpawnMaterial).NewMessage();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDescriptor(), pb::MapMaterial::descriptor());
    // ExitRoom is sent with an empty body, which has no message type, so null comes back and a
    // caller has to test for it.
    EXPECT_EQ(BodyOf(pb::ExitRoom, WireDirection::ClientToServer).NewMessage(), nullptr);
}

TEST(RoomIdBody, FourLittleEndianBytes) {
    struct Case {
        int id;
        std::vector<std::uint8_t> bytes;
    };
    // The id 258 is 1 * 256 + 2, so its low byte 0x02 comes first. The smallest int is written as
    // a subtraction because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {258, {0x02, 0x01, 0x00, 0x00}},
        {0, {0, 0, 0, 0}},
        {-1, {0xff, 0xff, 0xff, 0xff}},
        {0x7fffffff, {0xff, 0xff, 0xff, 0x7f}},
        {-2147483647 - 1, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MakeRoomIdBody(c.id), c.bytes);
        EXPECT_EQ(ReadRoomIdBody(c.bytes), c.id);
    }
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3},
          std::vector<std::uint8_t>{1, 2, 3, 4, 5}}) {
        // The length must be exactly four bytes; a longer body is refused as well, not cut.
        EXPECT_THROW(ReadRoomIdBody(bad), ProtocolError);
    }
}

}  // namespace

namespace {

TEST(TypedBodies, RequestsAndRepliesFollowTheirCode) {
    EXPECT_TRUE(EncodeRequest<pb::ExitRoom>(EmptyBody{}).empty());
    EXPECT_TRUE(EncodeRequest<pb::ReqRoomInfos>(EmptyBody{}).empty());
    EXPECT_TRUE(EncodeRequest<pb::ReqAllAIData>(EmptyBody{}).empty());

    pb::RequestMapInfo map;
    map.set_mapid(1);
    // 0x08 is the tag of field 1 as a varint (1 * 8 + 0), followed by the map id 1.
    EXPECT_EQ(EncodeRequest<pb::MapPropInfos>(map), (std::vector<std::uint8_t>{0x08, 0x01}));

    const std::vector<std::uint8_t> reply = {0x08, 0x63, 0x10, 0x02};
    const auto into = ParseReply<pb::IntoRoomByID>(WireBytes(reply));
    // The variable is declared const auto, so the compared type needs const too. A changed reply
    // type for this code stops the build here.
    static_assert(std::is_same_v<decltype(into), const pb::IntoRoomResponse>);
    // Field 1 holds 0x63, which is 99, so the code for no error is not zero and a reply has to
    // send it.
    EXPECT_EQ(into.errorcode(), pb::SE_NoneErr);
    EXPECT_EQ(into.idinroom(), 2);
}

TEST(TypedBodies, OperationRoundTripAndKindCheck) {
    pb::OpSelectProp select;
    select.set_proptype(pb::Sword);
    const pb::OperatePackage pkg = MakeOperatePackage<pb::SelectedProp>(select, 3);
    EXPECT_EQ(pkg.optype(), pb::SelectedProp);
    EXPECT_EQ(pkg.oprole(), 3);
    // The package goes through bytes and back before its inner message is read, so both layers of
    // encoding are covered.
    EXPECT_EQ(ParseOpEcho<pb::SelectedProp>(ParseMessage<pb::OperatePackage>(ToByteString(pkg))).proptype(),
              pb::Sword);

    pb::OpMove move;
    move.set_x(-0.0f);
    const pb::OperatePackage moving = MakeOperatePackage<pb::Move>(move);
    // Without a role argument the package keeps role 0.
    EXPECT_EQ(moving.oprole(), 0);
    EXPECT_TRUE(moving.data().empty()) << "the inner -0.0 stays off the wire";

    // A try block is used because the text is checked as well as the type; it must name the kind
    // held and the kind asked for. ADD_FAILURE reports the case where nothing is thrown.
    try {
        ParseOpEcho<pb::UseProp>(moving);
        ADD_FAILURE() << "no throw";
    } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "OperatePackage holds Move, read as UseProp");
    }
    // A pick-up echo read through the table gets the target-id preset.
    pb::OperatePackage pickUp;
    // No data is set, so the inner target id counts as not sent.
    pickUp.set_optype(pb::OperatePickUp);
    EXPECT_EQ(ParseOpEcho<pb::OperatePickUp>(pickUp).targetid(), kNoTargetId);
}

TEST(TypedBodies, EventAndActionData) {
    pb::GEExitRoom exit;
    exit.set_roomid(4);
    pb::GameEventPackage event;
    event.set_eventtype(pb::Evt_RoleExitRoom);
    event.set_data(ToByteString(exit));
    EXPECT_EQ(ParseEventData<pb::Evt_RoleExitRoom>(event).roomid(), 4);
    // The event still says Evt_RoleExitRoom, so the kind check must refuse it whatever the data
    // bytes would parse to.
    EXPECT_THROW(ParseEventData<pb::Evt_GameOver>(event), ProtocolError);

    pb::AIAction action;
    action.set_type(pb::AIIdel);
    // The byte 0x08 announces a varint in field 1 and then the data ends.
    action.set_data(std::string("\x08", 1));  // truncated varint
    EXPECT_THROW(ParseAIActionData<pb::AIIdel>(action), ProtocolError) << "malformed inner bytes";
    action.set_data("");
    // Empty data is a valid message with all defaults, so only the malformed bytes caused the
    // throw above. The next line throws for the kind instead, as the action is still AIIdel.
    EXPECT_EQ(ParseAIActionData<pb::AIIdel>(action).aipawnid(), 0);
    EXPECT_THROW(ParseAIActionData<pb::SpawnAI>(action), ProtocolError);
}

}  // namespace
