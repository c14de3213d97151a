/*
 * Plays the server's operate echoes into a running match and checks what the local player (id 1)
 * and another player (id 2) make of them: target choice, pick-ups, bag, profile, toasts and
 * animation. A test enters a match, may place things around the local role, delivers echoes and
 * steps frames before it reads the result. An echo for the local player takes effect as it is
 * delivered, while one for another player waits in that role's OpQueue until a frame takes it. The
 * expected bag counts rest on the two herbs the stored profile starts with.
 */
#include "engine/platform/LogCapture.h"
#include "tests/world/OperationTestSupport.h"
#include "world/hud/RoleTop.h"
#include "world/props/BagComponent.h"

using namespace matchtest;

namespace {

TEST_F(OperationTest, TheReachBoxSitsHalfTheReachAheadAtTheRolesMiddle) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    OpRangeComp* range = me.OpComp()->RangeComp();
    ASSERT_NE(range, nullptr);
    auto* box = range->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // Extents are half sizes, hence the doubling below. With the role at the origin the box runs
    // from -5 to 5 in x, 0 to 16 in y and 0 to 20 in z, and the distances used by the other tests
    // are chosen against these limits.
    const engine::Bounds b = box->bounds();
    EXPECT_NEAR(b.center.z, 10.0f, 1e-3f);
    EXPECT_NEAR(b.center.y, 8.0f, 1e-3f);
    EXPECT_NEAR(b.extents.x * 2, 10.0f, 1e-3f);
    EXPECT_NEAR(b.extents.y * 2, 16.0f, 1e-3f);
    EXPECT_NEAR(b.extents.z * 2, 20.0f, 1e-3f);
    // Only the local player reaches.
    EXPECT_EQ(hub_->GetOtherRole(2)->OpComp()->RangeComp(), nullptr);
}

// Pressing the button plays the clip in every case, even where nothing is sent. With no target in
// reach a request still goes out, as TargetNone with id 0; a plate or a role in reach suppresses
// it.
TEST_F(OperationTest, TheOperateButtonSendsOnlyForPropsBoxesAndMaterials) {
    const struct {
        const char* what;
        protoPB::ETargetType type;
        bool asProp, asMaterial, sends;
    } cases[] = {{"nothing", protoPB::TargetNone, false, false, true},
                 {"prop", protoPB::Prop, true, false, true},
                 {"box", protoPB::TriggerOp, false, false, true},
                 {"material", protoPB::TargetMaterial, false, true, true},
                 {"plate", protoPB::Trigger, false, false, false},
                 {"role", protoPB::Role, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        // The role stands at (3, -4) and the thing at (3, 4), so it lies 8 ahead, inside the 20
        // deep reach box. The two positions differ so that the coordinates checked below can be
        // told apart.
        Role& me = EnterWith({RoleRecord(1, "ann", 3, -4)});
        if (c.type != protoPB::TargetNone) {
            if (c.asProp) {
                Thing<Prop>(c.type, 7, 3, 4);
            } else if (c.asMaterial) {
                Thing<PropMaterial>(c.type, 7, 3, 4);
            } else {
                Thing(c.type, 7, 3, 4);
            }
            Step(2);
            ASSERT_NE(me.OpComp()->GetTargetInRange(), nullptr);
        }
        // Empties the list of sent requests. A prop coming into reach asks for its own pick-up,
        // and that request would otherwise be counted as one sent by the button.
        OperateRequests();
        me.PlayOperateAnime();
        EXPECT_EQ(me.AnimeState()->CurState(), ERoleAnimeState::Operate);
        const auto sent = OperateRequests();
        // The count has to be asserted, because sent[0] is read below and must exist.
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        if (!c.sends) continue;
        EXPECT_EQ(sent[0].targettype(), c.type);
        EXPECT_EQ(sent[0].targetid(), c.type == protoPB::TargetNone ? 0 : 7);
        // The request carries the role's own place, 3 and -4, not the target's 3 and 4. The
        // message's y is the world's z.
        EXPECT_FLOAT_EQ(sent[0].x(), 3.0f);
        EXPECT_FLOAT_EQ(sent[0].y(), -4.0f);
    }
}

// Two rules decide the nearest target. On entry the newcomer wins if it is closer or just as
// close; when the nearest one leaves, the remaining targets are compared again and a tie goes to
// the one that entered last. Moving a thing to 80 takes it out of the box and sets off the second
// rule.
TEST_F(OperationTest, EntryTakesTheCloserOrEqualRescanTakesStrictlyWithinReachLaterEntryFirst) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    OpRangeComp* rangeComp = me.OpComp()->RangeComp();
    ASSERT_NE(rangeComp, nullptr);
    OpRangeComp& range = *rangeComp;
    // A tie on entry goes to the newcomer.
    Target& a = Thing(protoPB::TriggerOp, 1, 2, 10);
    Step(2);
    // Mirrors the first thing across x: (2, 10) and (-2, 10) are equally far from the role, about
    // 10.2 on the ground.
    Target& b = Thing(protoPB::TriggerOp, 2, -2, 10);
    Step(2);
    EXPECT_EQ(range.NearestTarget(), &b.gameObject());
    // A closer one displaces it; when the displaced one leaves, the rescan picks the closest.
    Target& c = Thing(protoPB::TriggerOp, 3, 0, 4);
    Step(2);
    EXPECT_EQ(range.NearestTarget(), &c.gameObject());
    b.transform().SetPosition(engine::Vector3(80, 8, 80));
    Step(2);
    EXPECT_EQ(range.NearestTarget(), &c.gameObject());
    // Of the three that entered, the one moved away is gone from the list, which leaves the first
    // and the closest.
    EXPECT_EQ(range.TargetCount(), 2u);
    // When the nearest leaves, a tie in the rescan goes to the later entry.
    Target& d = Thing(protoPB::TriggerOp, 4, -2, 10);
    // The new one ties with the first thing but is farther than the one at 4, so it must not
    // become nearest yet. It does so only once that one leaves.
    Step(2);
    c.transform().SetPosition(engine::Vector3(80, 8, -80));
    Step(2);
    EXPECT_EQ(range.NearestTarget(), &d.gameObject());
    (void)a;
}

TEST_F(OperationTest, TheRescanLeavesOutWhatIsTwentyOrFarther) {
    // The box ends at z = 20 and a thing is 2 units deep, so one centred on 20 still touches the
    // box from 19 on. The overlap alone therefore cannot decide the limit: 20.0 is left out by the
    // rescan and 19.5 is kept.
    for (const float far : {20.0f, 19.5f}) {
        SCOPED_TRACE(far);
        client_ = nullptr;
        Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
        OpRangeComp* rangeComp = me.OpComp()->RangeComp();
        ASSERT_NE(rangeComp, nullptr);
        OpRangeComp& range = *rangeComp;
        Target& edge = Thing(protoPB::TriggerOp, 1, 0, far);
        Step(2);
        // Entering, it is nearest at any distance.
        EXPECT_EQ(range.NearestTarget(), &edge.gameObject());
        // Something closer has to take over and then leave, since that is what starts a rescan.
        // With the edge thing alone, the entry rule would keep it nearest at both distances.
        Target& close = Thing(protoPB::TriggerOp, 2, 0, 5);
        Step(2);
        close.transform().SetPosition(engine::Vector3(80, 8, 80));
        Step(2);
        EXPECT_EQ(range.NearestTarget(), far < 20.0f ? &edge.gameObject() : nullptr);
    }
}

// Here the nearest target goes away because its pick-up removes it from the map, not because it
// moves out of the box. The range component must drop it all the same, or it would keep pointing
// at a removed object.
TEST_F(OperationTest, APickedUpPropLeavesTheBoxAndTheNextIsChosen) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    OpRangeComp* rangeComp = me.OpComp()->RangeComp();
    ASSERT_NE(rangeComp, nullptr);
    OpRangeComp& range = *rangeComp;
    MapProp(5, protoPB::ZhiXueCao, 1, 0, 12);
    Step(2);
    Prop& near = MapProp(6, protoPB::ZhiXueCao, 1, 0, 6);
    Step(2);
    EXPECT_EQ(range.NearestTarget(), &near.gameObject());
    Operation(PickUpEcho(1, 6));
    Step(2);
    const engine::GameObject* next = range.NearestTarget();
    ASSERT_NE(next, nullptr);
    // Thing() names each object after its id, so the name tells that the prop with id 5, the one
    // 12 ahead, was chosen.
    EXPECT_EQ(next->name(), "Thing-5");
    EXPECT_EQ(range.TargetCount(), 1u);
}

// Both props enter in the same frame, yet one request goes out, for the target that is nearest
// after both entries. At (1, 8) and (-1, 8) they tie, so the later one, id 6, is asked for. The
// Freeze state does not hold the request back.
TEST_F(OperationTest, EnteringPropsAskForOnePickUpAFrameEvenWhileFrozen) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    me.ActiveState().SetState(protoPB::Freeze);
    // Drops whatever was requested while entering the match, so that the count below covers the
    // two props alone.
    OperateRequests();
    MapProp(5, protoPB::ZhiXueCao, 1, 1, 8);
    MapProp(6, protoPB::ZhiXueCao, 1, -1, 8);
    Step(2);
    const auto sent = OperateRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targettype(), protoPB::Prop);
    EXPECT_EQ(sent[0].targetid(), 6);
    // A material coming into reach is left for the button.
    MapMaterial(9, protoPB::Wood, 1).transform().SetPosition(engine::Vector3(0, 8, 3));
    Step(2);
    // Also shows that the two props still in reach do not ask again on later frames.
    EXPECT_TRUE(OperateRequests().empty());
}

// The local bag starts with 2 herbs, so a pick-up of 3 ends at 5. A count of 0 takes the prop off
// the map but adds nothing and shows no toast. Another player's pick-up removes the prop and
// leaves the local bag alone, and an id that matches nothing leaves both the map and the bag as
// they were.
TEST_F(OperationTest, PickUpEchoes) {
    const struct {
        const char* what;
        std::int32_t picker;
        bool sendId;
        std::int32_t id;
        protoPB::EPropType prop;
        std::int32_t count;
        std::int32_t herbs;  // in the bag afterwards
        const char* toast;
        bool removed;
    } cases[] = {
        {"local prop", 1, true, 5, protoPB::ZhiXueCao, 3, 5, "获得 止血草 × 3", true},
        {"count below 1", 1, true, 5, protoPB::ZhiXueCao, 0, 2, "", true},
        {"another player's", 2, true, 5, protoPB::ZhiXueCao, 3, 2, "", true},
        {"absent id", 1, false, 5, protoPB::ZhiXueCao, 3, 2, "", false},
        {"unknown id", 1, true, 77, protoPB::ZhiXueCao, 3, 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
        // An absent id must not read as 0, the id of the prop on the map then.
        const std::int32_t onMap = !c.sendId ? 0 : c.id == 77 ? 5 : c.id;
        MapProp(onMap, c.prop, c.count);
        protoPB::OperatePackage echo = PickUpEcho(c.picker, c.id);
        // Swaps the payload for one in which the id was never set. Reading such a field yields the
        // default 0, and in this case the prop on the map has the id 0, so a handler that skips
        // the presence check would remove it.
        if (!c.sendId) echo.set_data(protoPB::OpTarget().SerializeAsString());
        Operation(echo);
        Step(2);
        EXPECT_EQ(hub_->PropMap()->GetProp(onMap) == nullptr, c.removed);
        const BagItem* herbs = me.BagComp()->Find(protoPB::ZhiXueCao);
        EXPECT_EQ(herbs ? herbs->Count : 0, c.herbs);
        // The profile has to follow the bag, so both are held against the same number.
        EXPECT_EQ(ProfileProp(protoPB::ZhiXueCao), c.herbs);
        EXPECT_EQ(Toast(), c.toast);
        if (c.picker == 2) {
            EXPECT_EQ(hub_->GetOtherRole(2)->AnimeState()->CurState(), ERoleAnimeState::Operate);
        }
        // The box manager outlives the match, so a toast still showing would be read by the next
        // case, which may expect none.
        Step(60);  // the toast goes
    }
}

// The text reads +2 although the ball's Count is 1: the figure shown is not the prop's count.
TEST_F(OperationTest, TheLocalPlayersExperienceBallShowsExpTwo) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    MapProp(5, protoPB::ExpBall, 1);
    Operation(PickUpEcho(1, 5));
    ASSERT_NE(me.GetRoleTopComp(), nullptr);
    ASSERT_TRUE(me.GetRoleTopComp()->expText);
    EXPECT_EQ(me.GetRoleTopComp()->expText->text(), "Exp +2");
    EXPECT_NE(Toast(), "");
}

// The material leaves the map whoever picks it up. The profile gains its 4 pieces and a toast
// appears only if the picker is the local player.
TEST_F(OperationTest, MaterialsGoToTheProfileOfTheLocalPickerOnly) {
    for (const std::int32_t picker : {1, 2}) {
        SCOPED_TRACE(picker);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
        MapMaterial(8, protoPB::Wood, 4);
        Operation(PickUpEcho(picker, 8));
        Step(2);
        EXPECT_EQ(hub_->PropMap()->GetProp(8), nullptr);
        EXPECT_EQ(ProfileMaterial(protoPB::Wood), picker == 1 ? 4 : 0);
        EXPECT_EQ(Toast() != "", picker == 1);
        Step(60);
    }
}

TEST_F(OperationTest, AnotherPlayersEchoesTakeOneFrameEach) {
    EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    MapProp(5, protoPB::ZhiXueCao, 1);
    MapProp(6, protoPB::ZhiXueCao, 1, 20);
    Operation(PickUpEcho(2, 5));
    Operation(PickUpEcho(2, 6));
    // Delivering does not run the operations of another player: both are still queued. Each
    // following frame takes one from the front, so prop 5 goes a frame before prop 6.
    EXPECT_EQ(hub_->GetOtherRole(2)->OpComp()->OpQueue.size(), 2u);
    Step();
    EXPECT_EQ(hub_->PropMap()->GetProp(5), nullptr);
    EXPECT_NE(hub_->PropMap()->GetProp(6), nullptr);
    Step();
    EXPECT_EQ(hub_->PropMap()->GetProp(6), nullptr);
}

// When moves pile up in another player's queue, older ones are thrown out and the newest is kept,
// while operations of other kinds stay in place. Dropping those would lose pick-ups or uses,
// whereas a move is superseded by the next one.
TEST_F(OperationTest, AFloodOfMovesCollapsesToTheNewestAndKeepsTheRest) {
    EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    OperationComponent& bob = *hub_->GetOtherRole(2)->OpComp();
    engine::LogCapture log;
    // An operation that is not a move, put at the front to show that the collapse does not sweep
    // it away.
    protoPB::OperatePackage none;
    none.set_optype(protoPB::None);
    none.set_oprole(2);
    Operation(none);
    // No frame runs in between, so the queue shrinks only by collapsing. The y value counts up
    // from 0 to 39 and marks which move is the newest.
    for (int i = 0; i < 40; ++i) Operation(MoveEcho(2, EDirection::Up, 40, static_cast<float>(i)));
    std::size_t moves = 0;
    for (const auto& op : bob.OpQueue) moves += op.optype() == protoPB::Move ? 1 : 0;
    EXPECT_LE(bob.OpQueue.size(), OperationComponent::kQueueCollapseAt + 1);
    EXPECT_EQ(bob.OpQueue.front().optype(), protoPB::None);
    EXPECT_LT(moves, 10u);
    protoPB::OpMove last;
    last.ParseFromString(bob.OpQueue.back().data());
    EXPECT_FLOAT_EQ(last.y(), 39.0f);
    // One warning covers the whole flood of 40 moves; there is not one for every move dropped.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(OperationTest, FoundPropsGoToTheOperatorsBagAndOnlyTheLocalOneSeesThem) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    protoPB::OpTriggerOpRes res;
    res.set_triggeropid(3);
    res.add_findprops(protoPB::ZhiXueCao);
    res.add_findprops(protoPB::ZhiXueCao);
    Operation(Echo(protoPB::OperateTrigger, 2, res));
    // Bob's echo is queued and needs a frame before his bag changes. The local echo further down
    // is checked without a step.
    Step(2);
    EXPECT_EQ(hub_->GetOtherRole(2)->BagComp()->Find(protoPB::ZhiXueCao)->Count, 2);
    EXPECT_EQ(Toast(), "");
    Operation(Echo(protoPB::OperateTrigger, 1, res));
    EXPECT_EQ(me.BagComp()->Find(protoPB::ZhiXueCao)->Count, 4);
    // The bag went from 2 to 4, yet the toast speaks of one herb: the count shown is that of a
    // single find, not the sum of both entries.
    EXPECT_EQ(Toast(), "获得 止血草 × 1");
}

TEST_F(OperationTest, BadOrUnbuiltEchoesAreLoggedAndChangeNothing) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    engine::LogCapture log;
    protoPB::OperatePackage junk;
    junk.set_oprole(1);
    // The length is passed explicitly and the bytes do not parse as any of the payloads. Each of
    // the six operation types below must give up with one warning, which makes the 6 counted after
    // the loop.
    junk.set_data(std::string("\xff\xff\xff", 3));
    for (auto type : {protoPB::UseProp, protoPB::OnTrigger, protoPB::OperatePickUp, protoPB::OperateTrigger,
                      protoPB::OnPropTrigger, protoPB::SelectedProp}) {
        junk.set_optype(type);
        Operation(junk);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 6u);
    protoPB::SkillEffect use;
    use.set_proptype(protoPB::ZhiXueCao);
    use.set_error(protoPB::SE_NoneErr);
    use.set_x(std::numeric_limits<float>::quiet_NaN());
    Operation(Echo(protoPB::UseProp, 1, use));
    // A position that is not a number does not stop the accepted use from being paid for: 2 herbs
    // become 1. The refused use after it leaves the 1 as it is.
    EXPECT_EQ(me.BagComp()->Find(protoPB::ZhiXueCao)->Count, 1);
    // A refused use plays its clip but costs nothing.
    use.set_x(0);
    use.set_error(protoPB::SE_UnKownError);
    Operation(Echo(protoPB::UseProp, 1, use));
    EXPECT_EQ(me.BagComp()->Find(protoPB::ZhiXueCao)->Count, 1);
    protoPB::OpPropTriggerRes trap;
    trap.set_result(true);
    trap.set_triggerid(4);
    Operation(Echo(protoPB::OnPropTrigger, 1, trap));
    // A trap id that is not in the scene is logged as information, so it does not count as a
    // warning like the unreadable payloads.
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Info, "prop trap not found: 4"));
}

TEST_F(OperationTest, TheBagSaturatesAndIgnoresCountsBelowOne) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    BagComponent& bag = *me.BagComp();
    bag.Add(protoPB::ZhiXueCao, 0);
    bag.Add(protoPB::ZhiXueCao, -5);
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao)->Count, 2);
    // The bag holds 2, so a plain sum would overflow a 32-bit integer. The count has to stop at
    // the largest value instead.
    bag.Add(protoPB::ZhiXueCao, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao)->Count, std::numeric_limits<std::int32_t>::max());
    // For a type the bag does not hold yet, an ignored count must not leave an empty entry behind,
    // so Find still returns null.
    bag.Add(protoPB::Sword, -1);
    EXPECT_EQ(bag.Find(protoPB::Sword), nullptr);
}

}  // namespace

namespace {

TEST_F(OperationTest, AUsedHerbHealsItsUserAndLeavesTheBag) {
    // The last argument is the blood. Starting at 40 leaves room for the heal to show.
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0, 40)});
    protoPB::SkillEffect use;
    use.set_proptype(protoPB::ZhiXueCao);
    use.set_error(protoPB::SE_NoneErr);
    use.add_targetid(1);
    Operation(Echo(protoPB::UseProp, 1, use));
    EXPECT_EQ(me.AnimeState()->CurState(), ERoleAnimeState::UseProp);
    EXPECT_EQ(me.BagComp()->Find(protoPB::ZhiXueCao)->Count, 1);
    EXPECT_EQ(ProfileProp(protoPB::ZhiXueCao), 1);
    // Any positive heal passes; the exact amount is left open.
    EXPECT_GT(me.GetRoleTopComp()->CurrentBlood(), 40);
}

}  // namespace

namespace {

// A sword leads to the Attack state, unlike the herb, which leads to UseProp. Only the local
// player's own use is taken from the local bag; Bob's leaves Ann's sword at 1.
TEST_F(OperationTest, AWeaponsUseSetsTheAttackStateAndAPropWithoutARecordChangesNothing) {
    const struct {
        const char* what;
        std::int32_t user;
        protoPB::EPropType prop;
        ERoleAnimeState state;  // of the user afterwards
        std::int32_t swords;    // in the local bag afterwards
    } cases[] = {
        {"the local player's sword", 1, protoPB::Sword, ERoleAnimeState::Attack, 0},
        {"another player's sword", 2, protoPB::Sword, ERoleAnimeState::Attack, 1},
        {"a prop without a record", 1, protoPB::PropNone, ERoleAnimeState::Idle, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
        Role& user = c.user == 1 ? me : *hub_->GetOtherRole(2);
        me.BagComp()->Add(protoPB::Sword, 1);
        // The case without a record expects Idle at the end, which proves that nothing changed
        // only if the role was Idle before.
        ASSERT_EQ(user.AnimeState()->CurState(), ERoleAnimeState::Idle);
        engine::LogCapture log;
        protoPB::SkillEffect use;
        use.set_proptype(c.prop);
        use.set_error(protoPB::SE_NoneErr);
        Operation(Echo(protoPB::UseProp, c.user, use));
        Step();
        EXPECT_EQ(user.AnimeState()->CurState(), c.state);
        const BagItem* swords = me.BagComp()->Find(protoPB::Sword);
        EXPECT_EQ(swords ? swords->Count : 0, c.swords);
        EXPECT_EQ(me.BagComp()->Find(protoPB::ZhiXueCao)->Count, 2);
        // Compares two truths: the error must appear in the case without a record and must not
        // appear in the others.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "PropNoneis null"), c.prop == protoPB::PropNone);
    }
}

// Unlike a flood of moves, these echoes may not be thrown away, however long the queue gets. The
// two box echoes enclose the 2000 pick-ups, so their herb and shoes show that both the first and
// the last operation were carried out.
TEST_F(OperationTest, ABurstOfEchoesInOneFrameAllReachTheMapAndTheBag) {
    EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    Role& bob = *hub_->GetOtherRole(2);
    constexpr std::int32_t kBurst = 2000;
    constexpr std::int32_t kFirstId = 1000;
    for (std::int32_t id = kFirstId; id < kFirstId + kBurst; ++id) {
        // Built without a collider, unlike what Thing() makes, so that the props cannot enter the
        // local player's reach and send requests of their own.
        engine::GameObject& go = engine::GameObject::Create("Herb-" + std::to_string(id));
        Prop& p = go.AddComponent<Prop>();
        p.TargetType = protoPB::Prop;
        p.TargetID = id;
        p.PropType = protoPB::ZhiXueCao;
        p.Count = 1;
        hub_->PropMap()->AddProp(id, go);
    }
    protoPB::OpTriggerOpRes box;
    box.set_triggeropid(3);
    box.add_findprops(protoPB::ZhiXueCao);
    Operation(Echo(protoPB::OperateTrigger, 2, box));
    for (std::int32_t id = kFirstId; id < kFirstId + kBurst; ++id) Operation(PickUpEcho(2, id));
    // The message can be reused because Echo has already turned the first version into bytes.
    box.set_findprops(0, protoPB::Shoes);
    Operation(Echo(protoPB::OperateTrigger, 2, box));
    ASSERT_EQ(bob.OpComp()->OpQueue.size(), static_cast<std::size_t>(kBurst + 2));
    // The long queue catches up at once instead of holding thousands of frames' worth.
    Step();
    EXPECT_LE(bob.OpComp()->OpQueue.size(), OperationComponent::kQueueCollapseAt);
    // What is left after the catch-up is at most kQueueCollapseAt operations. At one a frame, that
    // many frames are enough to empty the queue.
    Step(static_cast<int>(OperationComponent::kQueueCollapseAt));
    EXPECT_TRUE(bob.OpComp()->OpQueue.empty());
    std::int32_t left = 0;
    for (std::int32_t id = kFirstId; id < kFirstId + kBurst; ++id)
        left += hub_->PropMap()->GetProp(id) ? 1 : 0;
    EXPECT_EQ(left, 0);
    ASSERT_NE(bob.BagComp()->Find(protoPB::ZhiXueCao), nullptr);
    // The single herb comes from the first box. The 2000 herbs picked up left the map but are not
    // entered in another player's bag.
    EXPECT_EQ(bob.BagComp()->Find(protoPB::ZhiXueCao)->Count, 1);
    ASSERT_NE(bob.BagComp()->Find(protoPB::Shoes), nullptr);
    EXPECT_EQ(bob.BagComp()->Find(protoPB::Shoes)->Count, 1);
}

}  // namespace
