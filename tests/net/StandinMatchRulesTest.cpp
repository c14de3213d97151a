// The stand-in's match on scripted rules, on the shipped tables and layouts:
// map items, pick-ups, prop uses, the mission clock, respawns, the walker's
// deaths and the end of the game.
#include <cmath>
#include <set>

#include "StandinRoomTestSupport.h"
#include "data/ConfigStore.h"
#include "protocol/OrderedMaps.h"
#include "tools/standin/lib/StandinArena.h"
#include "tools/standin/lib/StandinResult.h"

using namespace standintest;

namespace {

// Shortcuts on top of the room fixture. The readers look straight into the world's stored profiles
// or the room's live match, while the senders go through Operate, as a player's own operation
// does. A test can therefore compare what a player was told with what the server holds.
class StandinMatchRulesTest : public StandinRoomTest {
  protected:
    // Both times are in seconds; the other options keep their defaults. The game time runs from
    // the mission's start, not from the first player's arrival: with Timed(30, 1.0) and a first
    // player at 0.0, the match ends at 31.0.
    static StandinMatch::Options Timed(int gameTime, double startDelay) {
        StandinMatch::Options options;
        options.gameTime = gameTime;
        options.startDelay = startDelay;
        return options;
    }
    // Parses the stored bag anew on each call, so the count is current. A kind that is not in the
    // bag reads as 0, the same as an entry with a count of 0. The peer must have joined already,
    // or at() throws.
    std::int64_t StoredMaterial(const FakePeer& peer, std::int32_t type) {
        const OrderedBag bag = ParseOrderedBag(world_.players.at(peer.cookie).profile.bag());
        const auto* item = bag.Materials.Find(type);
        return item ? item->count() : 0;
    }
    // The first item of a kind lying in the room.
    StandinRoomMatch::Item ItemOf(std::int32_t room, bool material) {
        // The items are ordered by id, so the one found is the lowest id of its kind. It is
        // returned as a copy and stays usable after a pick-up has removed the original from the
        // room.
        for (const auto& [id, item] : RoomMatch(room).items) {
            if (item.material == material) return item;
        }
        // ADD_FAILURE marks the test as failed but lets it run on, so the caller goes on with a
        // default item.
        ADD_FAILURE() << "no such item";
        return {};
    }
    // The item's id and place are sent with a position shifted by dx along x, so |dx| is the
    // distance between player and item. The type is passed apart from the item, which lets a test
    // name the wrong kind on purpose.
    void PickUp(FakePeer& peer, const StandinRoomMatch::Item& item, float dx, protoPB::ETargetType type) {
        protoPB::OpTarget target;
        target.set_targettype(type);
        target.set_targetid(item.id);
        target.set_x(item.at.x() + dx);
        target.set_y(item.at.y());
        Operate(peer, protoPB::Operate, target);
    }
    // The point (3, 4) is fixed because the tests look for it again in the echoed effect and as
    // the place of dropped gold.
    void Use(FakePeer& peer, protoPB::EPropType type) {
        protoPB::OpUseProp use;
        use.set_proptype(type);
        use.set_x(3.0f);
        use.set_y(4.0f);
        use.set_targetrole(-1);
        Operate(peer, protoPB::UseProp, use);
    }
};

TEST_F(StandinMatchRulesTest, TheMapHoldsPropsAndMaterialsInOneIdSpaceFromOne) {
    Match();
    FakePeer& ann = Join("ann");
    const auto map = Play(ann, kCave);
    // A plain set folds a repeated id, so its size gives a repeat away. The prop kinds go into a
    // multiset instead, because their repeats are counted further down.
    std::set<std::int32_t> ids;
    std::multiset<std::int32_t> props;
    std::set<std::int32_t> materials;
    for (const auto& p : map.proplist()) {
        ids.insert(p.propid());
        props.insert(p.prop().proptype());
        EXPECT_EQ(p.prop().count(), 1);
    }
    for (const auto& m : map.materiallist()) {
        ids.insert(m.materialid());
        materials.insert(m.material().type());
    }
    const std::size_t items = static_cast<std::size_t>(map.proplist_size() + map.materiallist_size());
    ASSERT_EQ(ids.size(), items);  // no id twice, props and materials together
    // With n different ids, a lowest of 1 and a highest of n leave no room for a gap: the ids are
    // exactly 1 to n.
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), static_cast<std::int32_t>(items));
    EXPECT_EQ(map.propcount(), map.proplist_size());
    for (std::int32_t type :
         {protoPB::Gold, protoPB::ExpBall, protoPB::ZhiXueCao, protoPB::JinChuangYao, protoPB::Sword})
        EXPECT_GT(props.count(type), 0u) << protoPB::EPropType_Name(static_cast<protoPB::EPropType>(type));
    EXPECT_TRUE(materials.contains(protoPB::YellowPaper));
    EXPECT_TRUE(materials.contains(protoPB::Wood));
    // The cave's spawn rules keep their kinds to their counts: 6 gold, 3 experience balls.
    EXPECT_EQ(props.count(protoPB::Gold), 6u);
    EXPECT_EQ(props.count(protoPB::ExpBall), 3u);

    // A second player must be shown the map that already lies in the room, in the same order and
    // places, not a newly rolled one.
    FakePeer& bob = Join("bob");
    const auto same = Play(bob, kCave);
    ASSERT_EQ(same.proplist_size(), map.proplist_size());
    EXPECT_EQ(same.proplist(0).propid(), map.proplist(0).propid());
    EXPECT_FLOAT_EQ(same.proplist(0).position().x(), map.proplist(0).position().x());
}

// Distance from a point to the nearest edge of a box, and 0 inside it or on its edge. For a box
// from (0, 0) to (10, 10) and the point (13, 14), dx is 3 and dy is 4, so the gap is 5.
float Gap(const StandinArena::Box& b, float x, float y) {
    const float dx = x < b.minX ? b.minX - x : x > b.maxX ? x - b.maxX : 0.0f;
    const float dy = y < b.minY ? b.minY - y : y > b.maxY ? y - b.maxY : 0.0f;
    return std::sqrt(dx * dx + dy * dy);
}

TEST_F(StandinMatchRulesTest, ItemsLieClearOfTheWallsOfEachMatchScene) {
    struct Case {
        std::int32_t room;
        const char* scene;
        std::size_t walls;
        float innerEast;  // the east wall's inner face
    };
    for (const Case& c :
         {Case{kDuel, "Scenes/GameScene", 6, 150.0f}, Case{kCave, "Scenes/CaveScene", 14, 200.0f}}) {
        Match();
        const auto layout = ConfigStore::Read(c.scene);
        ASSERT_TRUE(layout) << c.scene;
        const StandinArena arena = StandinArena::FromLayout(*layout, c.scene);
        // The exact count matters: with no walls read from the layout, the clearance loop below
        // would have nothing to check and would pass.
        ASSERT_EQ(arena.Walls().size(), c.walls) << c.scene;
        float east = 0.0f;
        // The largest minX belongs to the wall furthest east, and its low side is the face that
        // looks into the arena.
        for (const auto& b : arena.Walls()) east = std::max(east, b.minX);
        EXPECT_FLOAT_EQ(east, c.innerEast) << c.scene;

        FakePeer& ann = Join(std::string("ann") + c.scene);
        const auto map = Play(ann, c.room);
        std::vector<protoPB::Vector> points;
        for (const auto& p : map.proplist()) points.push_back(p.position());
        for (const auto& m : map.materiallist()) points.push_back(m.position());
        ASSERT_GT(points.size(), 10u);
        for (const auto& at : points) {
            // The gap alone would not catch an item lying beyond the outer walls, since such a
            // point can be far from each box too. This bound on x rules that out to the east and
            // west.
            EXPECT_LT(std::abs(at.x()), c.innerEast) << c.scene;
            for (const auto& b : arena.Walls())
                EXPECT_GE(Gap(b, at.x(), at.y()), StandinArena::kClearance)
                    << c.scene << " " << at.x() << "," << at.y();
        }
        Ask(ann, protoPB::ExitRoom);
    }
}

TEST_F(StandinMatchRulesTest, APickUpInReachEchoesToEveryoneAndFillsTheStoredBagOnce) {
    Match();
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    Play(ann, kDuel);
    Play(bob, kDuel);
    // Entering has already brought both players messages, so these are dropped and what follows
    // comes from the cases alone.
    ann.got.clear();
    bob.got.clear();
    const StandinRoomMatch::Item prop = ItemOf(kDuel, false);

    struct Case {
        const char* what;
        std::int32_t id;
        float dx;
        protoPB::ETargetType type;
        bool picked;
    };
    // The order counts. The refused tries come first, while the prop still lies there, and "again"
    // needs the success just before it. Reach lies between the accepted 25 and the refused 35.
    const Case cases[] = {
        {"out of reach", prop.id, 35.0f, protoPB::Prop, false},
        {"as a material", prop.id, 5.0f, protoPB::TargetMaterial, false},
        {"as a trigger", prop.id, 5.0f, protoPB::Trigger, false},
        {"unknown id", 999, 0.0f, protoPB::Prop, false},
        {"in reach", prop.id, 25.0f, protoPB::Prop, true},
        {"again", prop.id, 0.0f, protoPB::Prop, false},
    };
    // Stays true once the prop is taken. For "again" nothing is picked, yet the prop must still be
    // gone from the room and the bag must still hold 1, not 2.
    bool taken = false;
    for (const Case& c : cases) {
        // The copy keeps the real item's place, so a case differs just in id, offset and type. The
        // unknown id 999 is thus sent from a spot where an item does lie.
        StandinRoomMatch::Item target = prop;
        target.id = c.id;
        PickUp(ann, target, c.dx, c.type);
        taken = taken || c.picked;
        for (FakePeer* peer : {&ann, &bob}) {
            const auto echoes = peer->TakeOps(protoPB::OperatePickUp);
            ASSERT_EQ(echoes.size(), c.picked ? 1u : 0u) << c.what;
            if (!c.picked) continue;
            EXPECT_EQ(echoes[0].oprole(), ann.idInRoom);
            const auto echoed = Inner<protoPB::OpTarget>(echoes[0]);
            EXPECT_EQ(echoed.targetid(), prop.id);
            EXPECT_EQ(echoed.targettype(), protoPB::Prop);
        }
        EXPECT_EQ(RoomMatch(kDuel).items.contains(prop.id), !taken) << c.what;
        EXPECT_EQ(StoredProp(ann, prop.type), taken ? 1 : 0) << c.what;
    }

    const StandinRoomMatch::Item material = ItemOf(kDuel, true);
    // A negative offset shows that reach counts on both sides of an item. The roles are swapped as
    // well: bob picks up, ann hears of it, and the material goes into bob's bag alone.
    PickUp(bob, material, -20.0f, protoPB::TargetMaterial);
    const auto echoes = ann.TakeOps(protoPB::OperatePickUp);
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].oprole(), bob.idInRoom);
    EXPECT_EQ(Inner<protoPB::OpTarget>(echoes[0]).targettype(), protoPB::TargetMaterial);
    EXPECT_EQ(StoredMaterial(bob, material.type), 1);
    EXPECT_EQ(StoredMaterial(ann, material.type), 0);
}

// Its description promises experience on pick-up: the stored profile has it at
// once, and the match's result counts it among what was won.
TEST_F(StandinMatchRulesTest, AnExpBallPickedUpAddsItsExperienceToTheStoredProfile) {
    Match(Timed(30, 1.0));
    FakePeer& ann = Join("ann", Holding({}, 1, 40));
    // Sets the clock before the first player enters, because the delay and the end of the match
    // are counted from that moment.
    Tick(0.0);
    Play(ann, kDuel);
    StandinRoomMatch::Item ball;
    for (const auto& [id, item] : RoomMatch(kDuel).items) {
        if (!item.material && item.type == protoPB::ExpBall) ball = item;
    }
    // Ids start from 1, so an id of 0 means that the loop found no ball.
    ASSERT_NE(ball.id, 0);
    PickUp(ann, ball, 0.0f, protoPB::Prop);
    // A reference to the live profile, not a copy: the check after the match reads the same object
    // and must see the experience added in between.
    const auto& stored = world_.players.at(ann.cookie).profile;
    EXPECT_EQ(stored.exp(), 40 + StandinResult::kExpBallExp);
    EXPECT_EQ(StoredProp(ann, protoPB::ExpBall), 1);  // the client's bag has it too

    Tick(31.0);
    const auto results = ann.TakeEvents<protoPB::GameResult>(protoPB::Evt_GameOver);
    ASSERT_EQ(results.size(), 1u);
    // Three shares make up the sum: for the match, for one pick-up and for the ball itself. The
    // ball's share was stored at the pick-up, so the end may add just the other two. Were it added
    // twice, the stored profile would exceed 40 + won.
    const std::int32_t won =
        StandinResult::kMatchExp + StandinResult::kPickUpExp + StandinResult::kExpBallExp;
    EXPECT_EQ(results[0].winexp(), won);
    EXPECT_EQ(results[0].curexp(), 40 + won);
    EXPECT_EQ(stored.exp(), 40 + won);
}

TEST_F(StandinMatchRulesTest, UsingAHeldPropTakesOneFromTheStoredBagAndANotHeldOneIsRefused) {
    Match();
    FakePeer& ann =
        Join("ann", Holding({{protoPB::ZhiXueCao, 1}, {protoPB::Gold, 2}, {protoPB::JinChuangYao, 1}}));
    FakePeer& bob = Join("bob");
    Play(ann, kDuel);
    Play(bob, kDuel);
    // The clock stands at 10.0 through all the uses below, which fixes when the buffer at the end
    // of the test runs out.
    Tick(10.0);
    struct Case {
        protoPB::EPropType prop;
        protoPB::EServerError error;
        std::int64_t left;
    };
    // The cases share one bag and build on each other. The single ZhiXueCao is used up by the
    // first, so the second is refused; the Sword was not held at all; of two Gold one is left.
    for (const Case& c :
         {Case{protoPB::ZhiXueCao, protoPB::SE_NoneErr, 0},
          Case{protoPB::ZhiXueCao, protoPB::SE_UnKownError, 0},
          Case{protoPB::Sword, protoPB::SE_UnKownError, 0}, Case{protoPB::Gold, protoPB::SE_NoneErr, 1}}) {
        const std::string what = protoPB::EPropType_Name(c.prop);
        Use(ann, c.prop);
        // A refused use is echoed too, to the user and to the other player alike, and the error in
        // the effect is what tells it from a successful one.
        for (FakePeer* peer : {&ann, &bob}) {
            const auto echoes = peer->TakeOps(protoPB::UseProp);
            ASSERT_EQ(echoes.size(), 1u) << what;
            EXPECT_EQ(echoes[0].oprole(), ann.idInRoom);
            const auto effect = Inner<protoPB::SkillEffect>(echoes[0]);
            EXPECT_EQ(effect.error(), c.error) << what;
            EXPECT_EQ(effect.proptype(), c.prop);
            EXPECT_FLOAT_EQ(effect.x(), 3.0f);
            EXPECT_FLOAT_EQ(effect.y(), 4.0f);
            if (c.prop == protoPB::ZhiXueCao && c.error == protoPB::SE_NoneErr) {
                EXPECT_EQ(std::vector<int>(effect.targetid().begin(), effect.targetid().end()),
                          std::vector<int>{ann.idInRoom});  // the heal goes on its user
            }
            if (c.prop == protoPB::Gold) {
                // Gold is dropped where it is used, under a new id of the map.
                ASSERT_EQ(effect.targetid_size(), 1);
                const auto& items = RoomMatch(kDuel).items;
                ASSERT_TRUE(items.contains(effect.targetid(0)));
                EXPECT_FLOAT_EQ(items.at(effect.targetid(0)).at.x(), 3.0f);
            }
        }
        EXPECT_EQ(StoredProp(ann, c.prop), c.left) << what;
    }

    // A buffer ends by the server's word, after the prop's duration (5 s for this one).
    Use(ann, protoPB::JinChuangYao);
    // Used at 10.0 with a duration of 5 s, the buffer is due at 15.0. The two ticks lie just
    // before and just after that, so an early end and a missing one both show.
    Tick(14.9);
    EXPECT_TRUE(bob.TakeEvents<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState).empty());
    Tick(15.05);
    const auto done = bob.TakeEvents<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].proptyep(), protoPB::JinChuangYao);
    EXPECT_EQ(done[0].roleid(), ann.idInRoom);
}

TEST_F(StandinMatchRulesTest, TheMissionStartsAfterTheDelayAndALateJoinerGetsTheSecondsLeft) {
    Match(Timed(60, 3.0));
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    Tick(10.0);
    Play(ann, kCave);
    // The delay counts from ann's entry at 10.0, so the start is due at 13.0 and must not come at
    // 12.95.
    Tick(12.95);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission).empty());
    Tick(13.0);
    const auto start = ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].gametime(), 60);
    EXPECT_EQ(start[0].missionid(), 1);
    // bob is connected but has not entered the room, so the list of positions holds ann alone.
    ASSERT_EQ(start[0].rolepos_size(), 1);
    EXPECT_EQ(start[0].rolepos(0).roleid(), ann.idInRoom);
    EXPECT_FLOAT_EQ(start[0].rolepos(0).position().x(), StandinMatch::SpawnPoint(ann.idInRoom).x());
    // One more tick after the start shows that it is sent once and not repeated on later ticks.
    Tick(13.05);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission).empty());

    Tick(20.4);
    Play(bob, kCave);  // 52.6 s are left
    // The mission runs from 13.0 to 73.0, so at 20.4 there are 52.6 s left, sent in whole seconds
    // as 53. The message goes to bob alone; ann's clock is already running and she must not get a
    // second start.
    const auto late = bob.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].gametime(), 53);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission).empty());
}

TEST_F(StandinMatchRulesTest, WithoutAnOptionTheRoomTablesGameTimeIsPlayed) {
    struct Case {
        std::int32_t room;
        int seconds;
    };
    for (const Case& c : {Case{kCave, 300}, Case{kDuel, 180}}) {
        // With no options given, the game time comes from the room's own entry, so the two rooms
        // must differ. The start is expected by 3.0 s after the entry.
        Match();
        FakePeer& ann = Join("ann" + std::to_string(c.room));
        Tick(0.0);
        Play(ann, c.room);
        Tick(3.0);
        const auto start = ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission);
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].gametime(), c.seconds);
        Ask(ann, protoPB::ExitRoom);
    }
}

TEST_F(StandinMatchRulesTest, AtTheEndEachPlayerGetsTheirOwnResultStoredFirstAndTheSeatsAreFreed) {
    Match(Timed(30, 1.0));
    // After the bag come level, experience and coins: ann starts at level 1 with 90 experience and
    // 5 coins, bob at level 3 with 460 and 7.
    FakePeer& ann = Join("ann", Holding({}, 1, 90, 5));
    FakePeer& bob = Join("bob", Holding({}, 3, 460, 7));
    // The watcher enters no room; it is there to see what the lobby is told when the match is
    // over.
    FakePeer& watcher = Join("watcher");
    Ask(watcher, protoPB::ReqRoomInfos);
    Tick(0.0);
    Play(ann, kDuel);
    Play(bob, kDuel);
    // ItemOf is asked anew on each pass, because the item found before has left the room with the
    // pick-up.
    for (int i = 0; i < 2; ++i) PickUp(ann, ItemOf(kDuel, false), 0.0f, protoPB::Prop);
    // What a player is told is in its stored profile already.
    for (FakePeer* peer : {&ann, &bob}) {
        // The profile is compared inside the callback, at the moment the result arrives. A
        // comparison after the tick would also pass if the result were sent first and stored
        // later.
        peer->onReply = [this, peer](protoPB::EClientMsg cmd, const std::vector<std::uint8_t>& body) {
            protoPB::GameEventPackage event;
            if (cmd != protoPB::GameEvent ||
                !event.ParseFromArray(body.data(), static_cast<int>(body.size())) ||
                event.eventtype() != protoPB::Evt_GameOver)
                return;
            protoPB::GameResult result;
            ASSERT_TRUE(result.ParseFromString(event.data()));
            const auto& stored = world_.players.at(peer->cookie).profile;
            EXPECT_EQ(stored.exp(), result.curexp());
            EXPECT_EQ(stored.level(), result.curlv());
        };
    }
    Tick(30.95);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GameResult>(protoPB::Evt_GameOver).empty());
    // The ids are kept before the tick that ends the match, since that tick takes both players out
    // of their seats while their results still name the old ids.
    const std::int32_t annId = ann.idInRoom;
    const std::int32_t bobId = bob.idInRoom;
    Tick(31.0);

    struct Expect {
        FakePeer* peer;
        std::int32_t id;
        int winExp, curExp, curLv, coins, storedCoins;
        bool win;
    };
    // bob picked up nothing and gets 20 for the match: 460 + 20 = 480. ann's two pick-ups bring
    // her to 30 and 60 coins: 90 + 30 = 120 and 5 + 60 = 65. Experience is a running total that a
    // new level does not reset, and both players rise by one level.
    for (const Expect& e :
         {Expect{&ann, annId, 30, 120, 2, 60, 65, true}, Expect{&bob, bobId, 20, 480, 4, 0, 7, false}}) {
        const auto results = e.peer->TakeEvents<protoPB::GameResult>(protoPB::Evt_GameOver);
        ASSERT_EQ(results.size(), 1u) << e.id;
        EXPECT_EQ(results[0].roleid(), e.id);
        EXPECT_EQ(results[0].winexp(), e.winExp);
        EXPECT_EQ(results[0].curexp(), e.curExp);
        EXPECT_EQ(results[0].curlv(), e.curLv);
        EXPECT_EQ(results[0].rewardcoin(), e.coins);
        EXPECT_EQ(results[0].iswin(), e.win);
        EXPECT_EQ(results[0].props_size(), 0);  // pick-ups are in the bag already
        EXPECT_EQ(world_.players.at(e.peer->cookie).profile.coin(), e.storedCoins);
        EXPECT_EQ(e.peer->roomId, 0);
    }
    EXPECT_TRUE(world_.rooms.at(kDuel).members.empty());
    EXPECT_FALSE(RoomMatch(kDuel).prepared);
    const auto updates = watcher.Take(protoPB::RoomInfoUpdate);
    ASSERT_FALSE(updates.empty());
    // The last update is the one that counts, as earlier ones may show the room while it was still
    // filling or playing.
    const auto last = Body<protoPB::UpdateRoomData>(updates.back());
    EXPECT_EQ(last.lobbyroom(0).rolecount(), 0);
    EXPECT_EQ(last.lobbyroom(0).state(), protoPB::RsWaitingPlayer);

    // The room waits again, for a new match from its first seat and its first id.
    ann.onReply = nullptr;
    ann.got.clear();
    // The new match counts its delay of 1 s from this entry, so its start is due at 41.0, whatever
    // the first match did.
    Tick(40.0);
    const auto again = Play(ann, kDuel);
    EXPECT_EQ(ann.idInRoom, 1);
    EXPECT_EQ(again.proplist(0).propid(), 1);
    Tick(41.0);
    EXPECT_EQ(ann.TakeEvents<protoPB::GEStartMission>(protoPB::Evt_StartMission).size(), 1u);
}

TEST_F(StandinMatchRulesTest, AMapOfManyItemsStaysWithinTheFrameAndSendsTheRestAsSpawnEvents) {
    Match();
    FakePeer& ann = Join("ann");
    Play(ann, kCave);
    StandinRoomMatch& match = RoomMatch(kCave);
    // Puts 400 items straight into the match, 134 materials and 266 gold, all at the place of the
    // first item. That is more than one frame can carry.
    for (int i = 0; i < 400; ++i)
        match.Place(i % 3 == 0, i % 3 == 0 ? std::int32_t{protoPB::Wood} : std::int32_t{protoPB::Gold}, 1,
                    match.items.begin()->second.at);
    const std::size_t total = match.items.size();
    FakePeer& bob = Join("bob");
    // Entering and asking for the map are done as separate steps, so that the messages of the
    // entry can be dropped and the frames measured below belong to the map's answer.
    Enter(bob, kCave);
    bob.got.clear();
    Ask(bob, protoPB::MapPropInfos);
    // The sizes are checked first, while the packages are all still in the list; the Take calls
    // below pull them out by kind.
    for (const Package& p : bob.got) EXPECT_LE(p.GetData().size(), 2046u);
    // A multiset keeps an id that was sent twice, for example in the map and again as an event,
    // where a set would hide it.
    std::multiset<std::int32_t> seen;
    const auto map = Body<protoPB::MapInfoResponse>(bob.Take(protoPB::MapPropInfos).at(0));
    EXPECT_EQ(map.roleinfolist_size(), 2);
    for (const auto& p : map.proplist()) seen.insert(p.propid());
    for (const auto& m : map.materiallist()) seen.insert(m.materialid());
    EXPECT_GT(seen.size(), 20u);
    for (const auto& s : bob.TakeEvents<protoPB::GESpawnProp>(protoPB::Evt_SpawnProp))
        seen.insert(s.newprop().propid());
    for (const auto& m : bob.TakeEvents<protoPB::MapMaterial>(protoPB::Evt_SpawnMaterial))
        seen.insert(m.materialid());
    EXPECT_EQ(seen.size(), total);
    // Both sizes are needed: one item left out and another sent twice would still give the right
    // total above, but fewer different ids here.
    EXPECT_EQ(std::set<std::int32_t>(seen.begin(), seen.end()).size(), total);  // each once
}

TEST_F(StandinMatchRulesTest, RuledPropsComeBackWithinTheirRateAndMaterialsNowAndThen) {
    Match(Timed(600, 3.0));
    FakePeer& ann = Join("ann");
    Tick(100.0);
    Play(ann, kCave);
    StandinRoomMatch::Item gold;
    for (const auto& [id, item] : RoomMatch(kCave).items) {
        if (item.rule == 0) gold = item;  // the first rule: gold, back after 10 to 30 s
    }
    ASSERT_EQ(gold.type, protoPB::Gold);
    // The highest id so far. A prop that comes back is a new item with a higher id, not the old id
    // used again.
    const std::int32_t newest = RoomMatch(kCave).items.rbegin()->first;
    PickUp(ann, gold, 0.0f, protoPB::Prop);
    ann.got.clear();
    std::vector<protoPB::GESpawnProp> back;
    std::vector<protoPB::MapMaterial> materials;
    double firstBack = 0.0;
    // The gold is taken at 100.0 and due between 110 and 130. Running on to 140 shows that it
    // comes back once and not again.
    for (double t = 100.0; t <= 140.0; t += 0.05) {
        Tick(t);
        for (const auto& s : ann.TakeEvents<protoPB::GESpawnProp>(protoPB::Evt_SpawnProp)) {
            if (back.empty()) firstBack = t;
            back.push_back(s);
        }
        for (const auto& m : ann.TakeEvents<protoPB::MapMaterial>(protoPB::Evt_SpawnMaterial))
            materials.push_back(m);
    }
    ASSERT_EQ(back.size(), 1u);
    // The clock moves in steps of 0.05 s, so a spawn is seen up to one step late, and the repeated
    // addition drifts a little. The margin of 0.06 is just over one step.
    EXPECT_GE(firstBack, 110.0 - 0.06);
    EXPECT_LE(firstBack, 130.0 + 0.06);
    EXPECT_EQ(back[0].newprop().prop().proptype(), protoPB::Gold);
    EXPECT_GT(back[0].newprop().propid(), newest);
    EXPECT_TRUE(RoomMatch(kCave).items.contains(back[0].newprop().propid()));
    ASSERT_FALSE(materials.empty());
    for (const auto& m : materials)
        EXPECT_TRUE(m.material().type() == protoPB::YellowPaper || m.material().type() == protoPB::Wood);
}

TEST_F(StandinMatchRulesTest, TheWalkerDiesEveryFortySecondsDroppingAPropAndComesBackFiveLater) {
    Match(WithWalker());
    FakePeer& ann = Join("ann");
    Tick(0.0);
    Play(ann, kDuel);
    ann.got.clear();
    std::vector<std::pair<double, protoPB::GERoleDead>> deaths;
    std::vector<std::pair<double, protoPB::GERoleRelive>> relives;
    std::vector<double> movesWhileDead;
    // The last step is 1719, or 85.95 s. That takes in the deaths at 40 and 80 and the returns at
    // 45 and 85, and stops well before a third death would be due.
    for (int step = 1; step < 86 * 20; ++step) {
        const double t = step / 20.0;  // exact in steps of 50 ms
        Tick(t);
        for (const auto& d : ann.TakeEvents<protoPB::GERoleDead>(protoPB::Evt_RoleDead))
            deaths.emplace_back(t, d);
        for (const auto& r : ann.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive))
            relives.emplace_back(t, r);
        // Worked out after this tick's deaths and returns but before its moves: a move in the very
        // tick of a death counts as made while dead, one in the tick of the return does not.
        const bool dead = deaths.size() > relives.size();
        for (const auto& m : ann.TakeOps(protoPB::Move)) {
            (void)m;
            if (dead) movesWhileDead.push_back(t);
        }
    }
    ASSERT_EQ(deaths.size(), 2u);
    ASSERT_EQ(relives.size(), 2u);
    EXPECT_NEAR(deaths[0].first, 40.0, 0.06);
    EXPECT_NEAR(deaths[1].first, 80.0, 0.06);
    EXPECT_NEAR(relives[0].first, 45.0, 0.06);
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(movesWhileDead.empty()) << movesWhileDead.front();
    const auto& dead = deaths[0].second;
    // ann has the first seat, so the walker sits in the second.
    EXPECT_EQ(dead.roleid(), 2);
    ASSERT_EQ(dead.props_size(), 1);
    EXPECT_NE(dead.props(0).prop().proptype(), protoPB::PropNone);
    EXPECT_GT(dead.props(0).propid(), 0);
    // Each death must drop an item of its own, under a new id.
    EXPECT_NE(dead.props(1 - 1).propid(), deaths[1].second.props(0).propid());
    // The walker comes back at the spot where it fell, with a blood of 100.
    EXPECT_NEAR(relives[0].second.x(), dead.x(), 1e-3);
    EXPECT_NEAR(relives[0].second.y(), dead.y(), 1e-3);
    EXPECT_EQ(relives[0].second.blood(), 100);
    // The drop lies where it fell, for anyone to pick up.
    const auto& items = RoomMatch(kDuel).items;
    ASSERT_TRUE(items.contains(dead.props(0).propid()));
    EXPECT_FLOAT_EQ(items.at(dead.props(0).propid()).at.x(), dead.x());
}

}  // namespace

namespace {

// An emptied room gives its first seat again: the same id must still be a new player.
TEST_F(StandinMatchRulesTest, APlayerBackInTheSameSeatOfAnEmptiedRoomIsANewPlayer) {
    Match();
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob");
    Play(ann, kDuel);
    Ask(ann, protoPB::ExitRoom);
    // Enters the room without asking for its map. ann holds seat 1 again but is not yet part of
    // the match, and the next steps test that state in between.
    Enter(ann, kDuel);
    ASSERT_EQ(ann.idInRoom, 1);
    Play(bob, kDuel);
    ann.got.clear();
    Operate(bob, protoPB::Move, protoPB::OpMove{});
    EXPECT_TRUE(ann.TakeOps(protoPB::Move).empty());  // not back in the match before its map
    Play(ann, kDuel);
    // Were seat 1 still taken for the ann who left, bob would not be told of a new player. He must
    // hear of her once, when she has her map.
    const auto news = bob.Take(protoPB::NewRoleIn);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(Body<protoPB::RoleInfoInRoom>(news[0]).idinroom(), 1);
}

}  // namespace

namespace {

TEST(StandinArenaTest, StaticBoxesAreReadWithTheirParentsPlaceAndScale) {
    const char* layout =
        R"({"objects": [{"name": "Walls", "position": [10, 0, -4], "scale": [2, 1, 1], "children": [
        {"name": "Rock", "layer": "Static", "position": [5, 3, 0],
         "components": [{"type": "BoxCollider", "size": [4, 8, 6], "center": [1, 0, 1]}]},
        {"name": "Shade", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]}]}]})";
    // The map's x and y are the layout's x and z; the height is left out, so Rock's 3 and 8 appear
    // in no expected value. A missing scale counts as 1.
    const StandinArena arena = StandinArena::FromLayout(layout, "test");
    ASSERT_EQ(arena.Walls().size(), 1u);  // only "Static" boxes stop players
    const auto& rock = arena.Walls()[0];
    // Along x the centre is 22 and the half width 2 * 4 / 2 = 4, which gives 18 to 26. Along z the
    // parent's scale is 1, so the centre is -3 and the half depth 3, which gives -6 to 0.
    EXPECT_FLOAT_EQ(rock.minX, 18.0f);  // 10 + 2 * (5 + 1) - 4
    EXPECT_FLOAT_EQ(rock.maxX, 26.0f);
    EXPECT_FLOAT_EQ(rock.minY, -6.0f);  // -4 + 1 - 3
    EXPECT_FLOAT_EQ(rock.maxY, 0.0f);
}

TEST(StandinArenaTest, ALayoutWithoutWallsGivesAnOpenSquareAndNoPointIsClearThatIsNotFinite) {
    // Text that does not parse and a proper layout without wall boxes must end alike: no
    // exception, no walls, and a square that still has its own edge.
    for (const char* layout : {"", "{", R"({"objects": []})", R"({"objects": [{"name": "Floor"}]})"}) {
        const StandinArena arena = StandinArena::FromLayout(layout, "test");
        EXPECT_TRUE(arena.Walls().empty()) << layout;
        EXPECT_TRUE(arena.IsClear(0.0f, 60.0f)) << layout;
        EXPECT_FALSE(arena.IsClear(85.0f, 60.0f)) << layout;  // too near the square's edge
        EXPECT_FALSE(arena.IsClear(0.0f, 0.0f)) << layout;    // where the players start
        // A comparison with NaN is false, so a test that just looks for "too near" would let this
        // point through. It has to be refused all the same.
        EXPECT_FALSE(arena.IsClear(std::nanf(""), 60.0f)) << layout;
    }
}

}  // namespace
