/*
 * Checks StandinMatch, the server side of a match, first alone and then joined to the real client
 * scene. Alone, it gets packages from fake peers through Answer and time through Tick, and the
 * tests read what each peer received. In the joined tests the scene's own map request goes to
 * StandinMatch and its replies are delivered back, so both sides have to agree on ids, places and
 * blood. A peer takes part in the match only after asking for the map, and the order of those
 * requests matters throughout.
 */
#include "tests/net/StandinRoomTestSupport.h"
#include "tests/world/MatchTestSupport.h"
#include "tools/standin/lib/StandinMatch.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/triggers/Trigger.h"
#include "world/triggers/TriggerManager.h"

using namespace matchtest;

namespace {

using standintest::Body;
using standintest::FakePeer;

class StandinMatchTest : public testing::Test {
  protected:
    void SetUp() override {
        protoPB::RoleData profile;
        profile.set_level(2);
        profile.set_blood(90);
        protoPB::BagData bag;
        (*bag.mutable_props())[protoPB::LongSword].set_proptype(protoPB::LongSword);
        (*bag.mutable_props())[protoPB::LongSword].set_count(1);
        // The bag is stored inside the profile as serialized bytes. Its only prop, the long sword,
        // is what the map is expected to show in the player's hand.
        profile.set_bag(bag.SerializeAsString());
        // Players are found by the cookie that their peer carries.
        world_.players["ca"] = {"ann", profile};
        world_.players["cb"] = {"bob", profile};
        Join(a_, "ca", 1);
        Join(b_, "cb", 2);
    }
    void Join(FakePeer& p, const char* cookie, std::int32_t id) {
        p.cookie = cookie;
        p.roomId = 5;
        p.idInRoom = id;
        StandinRoom& room = world_.rooms[5];
        room.id = 5;
        room.type = protoPB::GTSolo;
        room.members.push_back(&p);
        // The next free seat follows the last one joined. After ann and bob it is 3, the id that
        // the scripted walker gets.
        room.nextIdInRoom = id + 1;
        // The world keeps plain pointers, so a peer has to stay where it is for as long as the
        // world is used.
        world_.peers.push_back(&p);
    }
    // Asking for the map is also what brings the peer into the match. The reply is taken out of
    // the peer's messages, so a repeated call again expects just one. The checks do not stop the
    // test, because a function that returns a value cannot use the ASSERT forms.
    protoPB::MapInfoResponse AskMap(StandinMatch& match, FakePeer& p) {
        EXPECT_TRUE(match.Answer(world_, p, Package(protoPB::MapPropInfos, {})));
        auto replies = p.Take(protoPB::MapPropInfos);
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? protoPB::MapInfoResponse{} : Body<protoPB::MapInfoResponse>(replies[0]);
    }
    static Package Op(const protoPB::OperatePackage& op) { return Package(protoPB::ReqOperate, Bytes(op)); }

    StandinWorld world_;
    FakePeer a_;
    FakePeer b_;
};

TEST_F(StandinMatchTest, TheMapListsTheRoomsPlayersAndAnnouncesANewcomerToThoseAlreadyPlaying) {
    StandinMatch match;
    // Bob is listed although he has not asked for the map: the list follows the room's members,
    // the announcements follow those in the match.
    auto map = AskMap(match, a_);
    ASSERT_EQ(map.roleinfolist_size(), 2);
    EXPECT_EQ(map.roleinfolist(0).idinroom(), 1);
    EXPECT_EQ(map.roleinfolist(0).name(), "ann");
    EXPECT_EQ(map.roleinfolist(0).level(), 2);
    EXPECT_EQ(map.roleinfolist(0).curblood(), 90);
    EXPECT_EQ(map.roleinfolist(0).curhandprop(), protoPB::LongSword);
    EXPECT_EQ(map.roleinfolist(1).name(), "bob");
    // Different seats must spawn apart, or the roles would stand inside each other.
    EXPECT_NE(map.roleinfolist(0).x(), map.roleinfolist(1).x());
    EXPECT_TRUE(b_.Take(protoPB::NewRoleIn).empty());  // bob is not playing yet
    map = AskMap(match, b_);
    EXPECT_EQ(map.roleinfolist_size(), 2);
    const auto news = a_.Take(protoPB::NewRoleIn);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(Body<protoPB::RoleInfoInRoom>(news[0]).idinroom(), 2);
    EXPECT_TRUE(b_.Take(protoPB::NewRoleIn).empty());
    // A peer outside any room is not this feature's.
    FakePeer stranger;
    EXPECT_FALSE(match.Answer(world_, stranger, Package(protoPB::MapPropInfos, {})));
}

TEST_F(StandinMatchTest, APlayerBackInARoomAfterLeavingItIsAnnouncedAgainFromItsNewSeat) {
    StandinMatch match;
    AskMap(match, a_);
    AskMap(match, b_);
    // Bob is moved away from his spawn so that a place kept from the old seat would show in the
    // next map.
    ASSERT_TRUE(match.Answer(world_, b_, Op(MoveEcho(0, EDirection::Right, 12, 34))));
    a_.got.clear();
    // Bob leaves the room and enters it again: a new seat.
    b_.idInRoom = 3;
    auto map = AskMap(match, b_);
    ASSERT_EQ(map.roleinfolist_size(), 2);
    EXPECT_EQ(map.roleinfolist(1).idinroom(), 3);
    EXPECT_FLOAT_EQ(map.roleinfolist(1).x(), StandinMatch::SpawnPoint(3).x());
    const auto news = a_.Take(protoPB::NewRoleIn);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(Body<protoPB::RoleInfoInRoom>(news[0]).idinroom(), 3);
    // Until then bob, out of the match, heard nothing of ann's moves.
    b_.idInRoom = 4;
    b_.got.clear();
    ASSERT_TRUE(match.Answer(world_, a_, Op(MoveEcho(0, EDirection::Up, 0, 0))));
    EXPECT_TRUE(b_.Take(protoPB::ReqOperate).empty());
}

TEST_F(StandinMatchTest, MovesEchoToTheOthersAndSelectionsToEveryone) {
    StandinMatch match;
    AskMap(match, a_);
    AskMap(match, b_);
    a_.got.clear();
    ASSERT_TRUE(match.Answer(world_, a_, Op(MoveEcho(0, EDirection::Right, 12, 34))));
    // The mover has already moved on its own screen, so its move goes only to the others.
    EXPECT_TRUE(a_.Take(protoPB::ReqOperate).empty());
    auto echoes = b_.Take(protoPB::ReqOperate);
    ASSERT_EQ(echoes.size(), 1u);
    const auto op = Body<protoPB::OperatePackage>(echoes[0]);
    EXPECT_EQ(op.oprole(), 1);
    EXPECT_EQ(op.optype(), protoPB::Move);
    // The next map reply has the reported place.
    auto map = AskMap(match, b_);
    EXPECT_FLOAT_EQ(map.roleinfolist(0).x(), 12.0f);
    EXPECT_FLOAT_EQ(map.roleinfolist(0).y(), 34.0f);

    protoPB::OpSelectProp select;
    select.set_proptype(protoPB::TuLongDao);
    protoPB::OperatePackage sel;
    sel.set_optype(protoPB::SelectedProp);
    sel.set_oprole(1);
    sel.set_data(select.SerializeAsString());
    ASSERT_TRUE(match.Answer(world_, a_, Op(sel)));
    // A selection also goes back to its sender, unlike a move.
    EXPECT_EQ(a_.Take(protoPB::ReqOperate).size(), 1u);
    EXPECT_EQ(b_.Take(protoPB::ReqOperate).size(), 1u);
    // The match remembers the last selection, so the map no longer shows the prop from the bag.
    EXPECT_EQ(AskMap(match, b_).roleinfolist(0).curhandprop(), protoPB::TuLongDao);
}

TEST_F(StandinMatchTest, TheScriptedWalkerJoinsTheRoomAndReportsEachCornerAndItsStraightWalking) {
    StandinMatch match({true});
    // The first tick seats the walker. It has to come before the map request for the list to have
    // three roles.
    match.Tick(world_, 100.0);
    auto map = AskMap(match, a_);
    ASSERT_EQ(map.roleinfolist_size(), 3);
    // This refers into map, so map must not be asked for again before the last use below.
    const auto& walker = map.roleinfolist(2);
    EXPECT_EQ(walker.idinroom(), 3);
    EXPECT_EQ(walker.curhandprop(), protoPB::Sword);
    std::vector<protoPB::OpMove> moves;
    // Covers the four sides of the square once. Ticks of 0.05 s are finer than the 0.2 s between
    // reports, so the count below reflects the walker's own rate.
    for (double t = 100.0; t < 100.0 + 4 * StandinMatch::kWalkerLeg; t += 0.05) {
        match.Tick(world_, t);
        for (const auto& p : a_.Take(protoPB::ReqOperate)) {
            const auto op = Body<protoPB::OperatePackage>(p);
            EXPECT_EQ(op.oprole(), 3);
            protoPB::OpMove m;
            ASSERT_TRUE(m.ParseFromString(op.data()));
            moves.push_back(m);
        }
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].direction(), static_cast<int>(EDirection::Up));
    // The first report starts from the place that the map gave, so a client sees no jump.
    EXPECT_FLOAT_EQ(moves[0].x(), walker.x());
    EXPECT_FLOAT_EQ(moves[0].y(), walker.y());
    std::vector<int> turns;
    for (const auto& m : moves) {
        // Repeated reports of one side collapse into a single entry, which leaves only the
        // corners.
        if (turns.empty() || turns.back() != m.direction()) turns.push_back(m.direction());
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 4, 2, 3}));
    // Straight walking reports about five times a second.
    EXPECT_GE(moves.size(), 4 * 7u);
    EXPECT_LE(moves.size(), 4 * 9u);
}

// The hub fed with the stand-in's own replies: the walker walks on the client.
class HubWithStandinTest : public MatchTest {};

TEST_F(HubWithStandinTest, TheWalkersEchoesMoveItsRoleSmoothlyOnTheClient) {
    StandinWorld world;
    FakePeer me;
    world.players["c"] = {"ann", protoPB::RoleData{}};
    me.cookie = "c";
    me.roomId = 1;
    me.idInRoom = 1;
    world.rooms[1].id = 1;
    world.rooms[1].members.push_back(&me);
    // Seat 2 is the next free one, and the walker is looked up under that id below.
    world.rooms[1].nextIdInRoom = 2;
    StandinMatch match({true});
    GameScene& hub = EnterMatch("GameScene", 1);
    // The request is the one the scene sent on entering, so the test also covers its form.
    for (const Package& p : Sent(protoPB::MapPropInfos)) match.Answer(world, me, p);
    for (const Package& p : me.Take(protoPB::MapPropInfos)) Deliver(protoPB::MapPropInfos, p.GetData());
    ASSERT_NE(hub.LocalRole(), nullptr);
    Role* walker = hub.GetOtherRole(2);
    ASSERT_NE(walker, nullptr);
    const engine::Vector3 start = Pos(*walker);
    double t = 0.0;
    float previousZ = start.z;
    for (int f = 0; f < 60; ++f) {  // 1.2 s, within the first side of the square
        // The order matters: the echoes of this moment must reach the scene before the frame that
        // moves the role.
        match.Tick(world, t);
        for (const Package& p : me.Take(protoPB::ReqOperate)) Deliver(protoPB::ReqOperate, p.GetData());
        Step();
        t += kFrame;
        EXPECT_GE(Pos(*walker).z, previousZ - 1e-4f) << f;
        // Twice the normal distance of a frame is allowed for catching up. A role that snapped to
        // each reported place would go beyond it.
        EXPECT_LE(Pos(*walker).z - previousZ, StandinMatch::kWalkerSpeed * kFrame * 2.0f) << f;
        previousZ = Pos(*walker).z;
    }
    EXPECT_NEAR(Pos(*walker).z - start.z, StandinMatch::kWalkerSpeed * 1.2f, 3.0f);
    // The first side runs along z alone, so x must not drift.
    EXPECT_FLOAT_EQ(Pos(*walker).x, start.x);
    EXPECT_EQ(walker->direction, EDirection::Up);
}

TEST_F(HubWithStandinTest, StandingInTheBloodPoolRaisesTheLocalBloodBarAndSinksThePool) {
    StandinWorld world;
    FakePeer me;
    protoPB::RoleData hurt = standintest::Holding({{protoPB::ZhiXueCao, 1}});
    hurt.set_blood(60);
    world.players["c"] = {"ann", hurt};
    // The client's own role data must start from the same 60 as the profile on the server side, or
    // the two could not be compared later.
    Global::Instance().InitRoleInfos(hurt);
    me.cookie = "c";
    me.roomId = 1;
    me.idInRoom = 1;
    world.rooms[1].id = 1;
    world.rooms[1].type = protoPB::GTCave;
    world.rooms[1].members.push_back(&me);
    world.rooms[1].nextIdInRoom = 2;
    StandinMatch::Options options;
    options.startDelay = 1000.0;  // the start would send the role back to its spawn
    // Without pawns, whose swings would blur the blood.
    options.tables = [](std::string_view path) -> std::optional<std::string> {
        if (path == "Config/AICfg") return std::nullopt;
        return ConfigStore::Read(path);
    };
    StandinMatch match(options);
    // The game type is static and is set before the scene is entered, matching the type of the
    // room.
    GameScene::GameType = protoPB::GTCave;
    GameScene& hub = EnterMatch("CaveScene", 1);
    for (const Package& p : Sent(protoPB::MapPropInfos)) match.Answer(world, me, p);
    for (const Package& p : me.Take(protoPB::MapPropInfos)) Deliver(protoPB::MapPropInfos, p.GetData());
    Role* local = hub.LocalRole();
    ASSERT_NE(local, nullptr);
    RoleTop* bar = local->GetRoleTopComp();
    TriggerManager* triggers = hub.SceneTriggerMng();
    Trigger* pool = triggers != nullptr ? triggers->GetTrigger(231) : nullptr;
    ASSERT_TRUE(bar != nullptr && pool != nullptr && pool->moveableObj.Get() != nullptr);
    ASSERT_EQ(bar->CurrentBlood(), 60);
    // Read before the first tick, because the pool sinks once it is triggered.
    const float top = pool->moveableObj.Get()->transform().position().y;
    // The role's own report of where it stopped, as its walking sends it.
    ASSERT_TRUE(match.Answer(
        world, me, Package(protoPB::ReqOperate, Bytes(MoveEcho(1, EDirection::Stop, -165.0f, 10.0f)))));
    auto run = [&](double from, double seconds) {
        for (double t = from; t < from + seconds; t += kFrame) {
            match.Tick(world, t);
            for (const Package& p : me.got)
                Deliver(static_cast<protoPB::EClientMsg>(p.GetCmd()), p.GetData());
            // Without this the next round would deliver the same messages again.
            me.got.clear();
            Step();
        }
    };
    run(0.0, 2.2);
    // One rise of 20 falls within the first 2.2 s. The second run goes on from that time to 6.2 s
    // and ends at 100.
    EXPECT_EQ(bar->CurrentBlood(), 80);
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 80);
    EXPECT_EQ(pool->curState, protoPB::ESOnTrigger);
    EXPECT_NEAR(pool->moveableObj.Get()->transform().position().y, top - pool->offsetY, 1e-4f);
    const auto* herb = Global::Instance().RoleInfo->Props().Find(protoPB::ZhiXueCao);
    // The herb is still there, so the blood rose through the pool and not by using it up.
    EXPECT_TRUE(herb != nullptr && herb->count() == 1);
    run(2.2, 4.0);
    EXPECT_EQ(bar->CurrentBlood(), 100);
    // The server side's own count must agree with the bar, which shows that the client did not add
    // blood by itself.
    EXPECT_EQ(world.rooms[1].match.combat.Blood(1), 100);
}

}  // namespace
