/*
 * Checks the guards that raise ProtocolError where protobuf would quietly hand back a default or
 * be read out of range. Required covers a nested message that was not sent, ElementAt an index
 * outside a repeated field, and CheckAlwaysSent the nested messages that certain types must hold.
 * What counts is presence, not content: an empty nested message passes.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Hex.h"
#include "protocol/Presence.h"
#include "protocol/Wire.h"

namespace pb = protoPB;

namespace {

pb::MapProp CompleteProp() {
    pb::MapProp m;
    m.mutable_prop()->set_proptype(pb::Gold);
    // Calling the mutable accessor marks Position as present without setting a coordinate, which
    // is enough for the check. The cases below clear one part of this message at a time.
    m.mutable_position();
    return m;
}

TEST(Presence, RequiredThrowsOnlyForAnAbsentMessage) {
    const auto absent = ParseMessage<pb::SkillEffect>(FromHex("08 63"));
    try {
        // The bytes 08 63 fill field 1 only, so Direction is absent. The has and get accessors are
        // passed as a pair and must belong to the same field as the name, which ends up in the
        // error text.
        Required(absent, &pb::SkillEffect::has_direction, &pb::SkillEffect::direction, "Direction");
        ADD_FAILURE() << "no throw";
    } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "missing protoPB.SkillEffect.Direction");
    }
    // 32 is field 6 with a length, and 00 makes it empty: Direction is present and reads as all
    // defaults.
    const auto empty = ParseMessage<pb::SkillEffect>(FromHex("32 00"));
    EXPECT_EQ(Required(empty, &pb::SkillEffect::has_direction, &pb::SkillEffect::direction, "Direction").x(),
              0.0f);
}

TEST(Presence, ElementAtChecksTheIndex) {
    const auto none = ParseMessage<pb::SkillEffect>(std::string());
    // A repeated field that was not sent has size 0, so even index 0 is out of range.
    EXPECT_THROW(ElementAt(none.targetid(), 0, "SkillEffect.TargetId"), ProtocolError);
    const auto one = ParseMessage<pb::SkillEffect>(FromHex("1a 01 09"));
    EXPECT_EQ(ElementAt(one.targetid(), 0, "SkillEffect.TargetId"), 9);
    // With one element the index equal to the size is the first bad one; -1 must not wrap into a
    // valid position.
    EXPECT_THROW(ElementAt(one.targetid(), 1, "SkillEffect.TargetId"), ProtocolError);
    EXPECT_THROW(ElementAt(one.targetid(), -1, "SkillEffect.TargetId"), ProtocolError);

    const auto rooms = ParseMessage<pb::LobbyInfo>(FromHex("12 02 08 05"));
    EXPECT_EQ(ElementAt(rooms.roomlist(), 0, "RoomList").id(), 5);
    EXPECT_THROW(ElementAt(rooms.roomlist(), 1, "RoomList"), ProtocolError);
}

TEST(Presence, AlwaysSentMessagesAreChecked) {
    struct Case {
        const char* name;
        // Stored as a function so that the check runs inside the expectation below, not while the
        // table is being built.
        std::function<void()> check;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"complete MapProp", [] { CheckAlwaysSent(CompleteProp()); }, false},
        {"MapProp without Position",
         [] {
             auto m = CompleteProp();
             m.clear_position();
             CheckAlwaysSent(m);
         },
         true},
        {"MapProp without Prop",
         [] {
             auto m = CompleteProp();
             m.clear_prop();
             CheckAlwaysSent(m);
         },
         true},
        {"MapMaterial without Material",
         [] {
             pb::MapMaterial m;
             m.mutable_position();
             CheckAlwaysSent(m);
         },
         true},
        {"AIActionMove without TargetPos",
         [] {
             pb::AIActionMove m;
             m.mutable_velocity();
             m.mutable_curposition();
             CheckAlwaysSent(m);
         },
         true},
        {"complete AIActionMove",
         [] {
             pb::AIActionMove m;
             m.mutable_velocity();
             m.mutable_curposition();
             m.mutable_targetpos();
             CheckAlwaysSent(m);
         },
         false},
        {"AIActionSpawnAI without Position", [] { CheckAlwaysSent(pb::AIActionSpawnAI()); }, true},
        {"RolePosition without Position", [] { CheckAlwaysSent(pb::RolePosition()); }, true},
        {"GEDelayCheckTargetDone without SkEffect", [] { CheckAlwaysSent(pb::GEDelayCheckTargetDone()); },
         true},
        {"GESpawnProp without NewProp", [] { CheckAlwaysSent(pb::GESpawnProp()); }, true},
        {"GESpawnProp whose prop lacks Position",
         [] {
             pb::GESpawnProp m;
             // NewProp and its Prop are present and only the inner Position is missing, so the
             // check has to descend into the nested MapProp.
             m.mutable_newprop()->mutable_prop();
             CheckAlwaysSent(m);
         },
         true},
        {"complete GESpawnProp",
         [] {
             pb::GESpawnProp m;
             *m.mutable_newprop() = CompleteProp();
             CheckAlwaysSent(m);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.throws) {
            EXPECT_THROW(c.check(), ProtocolError);
        } else {
            EXPECT_NO_THROW(c.check());
        }
    }
}

}  // namespace
