// The stand-in's combat inside a match on the shipped tables: players hitting
// each other to a fall, the bag dropped and the return, and the duelling walker.
#include <cmath>

#include "StandinRoomTestSupport.h"
#include "data/PropConfig.h"
#include "protocol/OrderedMaps.h"
#include "tools/standin/lib/StandinAccounts.h"
#include "tools/standin/lib/StandinMessages.h"

using namespace standintest;

namespace {

// Adds the two operations that the combat tests send most. Each goes to the match as a packet from
// the peer, and the results are read back from the packets the peers receive or from the match's
// own state.
class StandinMatchCombatTest : public StandinRoomTest {
  protected:
    // The position is what the peer claims, and the target is only its wish: who was really hit
    // stands in the target list of the echoed effect, which may be empty.
    void UseOn(FakePeer& peer, protoPB::EPropType type, const protoPB::Vector& from, std::int32_t target) {
        protoPB::OpUseProp use;
        use.set_proptype(type);
        use.set_x(from.x());
        use.set_y(from.y());
        use.set_targetrole(target);
        Operate(peer, protoPB::UseProp, use);
    }
    // Callers vary the position alone; direction and speed stay the same for every move.
    void MoveTo(FakePeer& peer, const protoPB::Vector& at) {
        protoPB::OpMove move;
        move.set_direction(1);
        move.set_speed(50);
        move.set_x(at.x());
        move.set_y(at.y());
        Operate(peer, protoPB::Move, move);
    }
};

// Tables without pawns: their hits would blur the blood a pool brings.
StandinMatch::Options WithoutPawns() {
    StandinMatch::Options options;
    options.tables = [](std::string_view path) -> std::optional<std::string> {
        // Only this table is reported as absent. Every other path still reads the shipped one, so
        // pools, props and levels stay as in a normal match.
        if (path == "Config/AICfg") return std::nullopt;
        return ConfigStore::Read(path);
    };
    return options;
}

TEST_F(StandinMatchCombatTest, ABloodPoolHealsWhoStandsInItEachSecondUpToTheFullBloodOfTheirLevel) {
    Match(WithoutPawns());
    protoPB::RoleData hurt = Holding({{protoPB::ZhiXueCao, 1}});
    hurt.set_blood(75);
    protoPB::RoleData strong = Holding({}, 3);  // full at 130
    strong.set_blood(100);
    FakePeer& ann = Join("ann", hurt);
    FakePeer& bob = Join("bob", strong);
    Tick(1.0);
    Play(ann, kCave);
    Play(bob, kCave);
    Tick(10.0);  // past the mission start, which puts everyone on their spawn
    // Drops what arrived during the start, so the events counted below all come from the moves
    // that follow.
    ann.got.clear();
    bob.got.clear();
    const protoPB::Vector pool = standin::Point(-165.0f, 10.0f);
    const protoPB::Vector dry = standin::Point(-120.0f, 10.0f);
    // The blood after each heal the room was told of, as the stand-in reckons it.
    auto soak = [&](const FakePeer& who, double from, double to) {
        std::vector<int> blood;
        // Ticks four times a second while heals are expected once a second, so a heal on every
        // tick would show up as extra entries.
        for (double t = from; t <= to + 1e-9; t += 0.25) {
            Tick(t);
            const auto heals = ann.TakeEvents<protoPB::GEDelayCheckTargetDone>(protoPB::Evt_DelayCheckTarget);
            // Taking the events empties them from both peers, and the equal count shows that the
            // whole room hears of a heal, not just the one healed.
            EXPECT_EQ(bob.TakeEvents<protoPB::GEDelayCheckTargetDone>(protoPB::Evt_DelayCheckTarget).size(),
                      heals.size());
            for (const auto& heal : heals) {
                EXPECT_EQ(heal.roleid(), who.idInRoom);
                EXPECT_EQ(heal.skeffect().error(), protoPB::SE_NoneErr);
                EXPECT_EQ(heal.skeffect().proptype(), StandinTriggers::kPoolRemedy);
                const auto& targets = heal.skeffect().targetid();
                EXPECT_EQ(std::vector<int>(targets.begin(), targets.end()), std::vector<int>{who.idInRoom});
                // Read right after the tick that healed, so each entry is the blood after one
                // heal. A player without a figure gives -1, which matches no expected list.
                blood.push_back(RoomMatch(kCave).combat.Blood(who.idInRoom).value_or(-1));
            }
        }
        return blood;
    };
    // Pairs each echo's player with the trigger's state: 1 when somebody steps on, 0 when the last
    // one leaves.
    auto poolEchoes = [](FakePeer& peer) {
        std::vector<std::pair<int, int>> out;
        for (const auto& op : peer.TakeOps(protoPB::OnTrigger)) {
            const auto res = Inner<protoPB::OnTriggerRes>(op);
            EXPECT_EQ(res.triggerid(), 231);
            out.emplace_back(op.oprole(), res.state());
        }
        return out;
    };
    using Echoes = std::vector<std::pair<int, int>>;

    MoveTo(ann, pool);
    // From 75 the heals of 10 give 85 and 95, and the third is cut at 100, the full blood here.
    // The soak lasts almost five seconds, so the list also shows that nothing is sent once the bar
    // is full.
    EXPECT_EQ(soak(ann, 10.25, 15.0), (std::vector<int>{85, 95, 100}));
    EXPECT_EQ(poolEchoes(ann), (Echoes{{ann.idInRoom, 1}}));
    EXPECT_EQ(poolEchoes(bob), (Echoes{{ann.idInRoom, 1}}));
    EXPECT_EQ(StoredProp(ann, protoPB::ZhiXueCao), 1);  // no prop was taken for it
    // No tick falls between the two moves, so the pool passes from ann to bob without a tick that
    // finds it empty.
    MoveTo(ann, dry);
    MoveTo(bob, pool);
    EXPECT_EQ(poolEchoes(ann), Echoes{});  // bob keeps it down
    // Same step of 10, but the limit follows the level: 130 at level 3.
    EXPECT_EQ(soak(bob, 15.25, 20.0), (std::vector<int>{110, 120, 130}));
    MoveTo(bob, dry);
    Tick(20.25);
    // The echoes are read for the first time since bob stepped on, so this single entry also
    // proves that his arrival sent none; only his leaving does, under his id.
    EXPECT_EQ(poolEchoes(ann), (Echoes{{bob.idInRoom, 0}}));
    EXPECT_EQ(soak(bob, 20.5, 23.0), std::vector<int>{});
}

TEST_F(StandinMatchCombatTest, APawnsBlowsCountInThePlayersBloodSoItFallsWithTheBlowThatEmptiesItsBar) {
    Match();
    // The same shipped tables the match uses, so the blood can be worked out from the echoes
    // alone, as a client does.
    const PropConfig props(ConfigStore::Reader());
    FakePeer& ann = Join("ann", Holding({{protoPB::Gold, 1}}));
    Tick(1.0);
    Play(ann, kCave);
    Tick(5.0);                                     // past the mission start, which puts her on her spawn
    MoveTo(ann, standin::Point(-130.0f, 150.0f));  // among the ghosts
    ann.got.clear();
    int shown = 100;  // her bar, as the client reckons it from the echoes
    int blows = 0;
    bool fell = false;
    for (double t = 5.05; t < 40.0 && !fell; t += 0.05) {
        Tick(t);
        // Goes through the raw packets in order of arrival instead of taking them by kind, because
        // the point is whether the last blow comes before the news of the fall.
        for (const Package& p : ann.got) {
            protoPB::OperatePackage op;
            protoPB::GameEventPackage event;
            const auto* bytes = p.GetData().data();
            const int size = static_cast<int>(p.GetData().size());
            // Parsing sits inside the condition, so a packet is only decoded as the type its
            // command calls for. The id check keeps blows by pawns and leaves out anything a
            // player used.
            if (p.GetCmd() == protoPB::ReqOperate && op.ParseFromArray(bytes, size) &&
                op.optype() == protoPB::UseProp && op.oprole() >= StandinPawns::kFirstId) {
                const auto hit = Inner<protoPB::SkillEffect>(op);
                const auto record = props.GetPropItem(hit.proptype());
                ASSERT_TRUE(record);
                for (const int target : hit.targetid()) {
                    // An effect with a delayed check does not hit at the moment of its echo, so it
                    // is not taken off the bar here.
                    if (target != ann.idInRoom || record->delaychecktargettime() > 0) continue;
                    // The table holds damage as a negative value, hence the plus sign, and the bar
                    // stops at 0.
                    shown = std::max(0, shown + record->effectparamvalue());
                    ++blows;
                }
            } else if (p.GetCmd() == protoPB::GameEvent && event.ParseFromArray(bytes, size) &&
                       event.eventtype() == protoPB::Evt_RoleDead) {
                protoPB::GERoleDead dead;
                ASSERT_TRUE(dead.ParseFromString(event.data()));
                if (dead.roleid() != ann.idInRoom) continue;
                fell = true;
                EXPECT_EQ(shown, 0) << "she fell while her bar still showed blood";
            }
        }
        ann.got.clear();
        if (fell) break;
        // Compared on every tick before the fall, so a drift between the two figures is reported
        // at the time it begins and not just at the end.
        ASSERT_EQ(RoomMatch(kCave).combat.Blood(ann.idInRoom), shown) << t;
    }
    EXPECT_TRUE(fell);
    // Rules out a fall caused by one or two huge blows, which would hardly test the running count.
    EXPECT_GE(blows, 5);
}

TEST_F(StandinMatchCombatTest, SwordsWithinReachBringAPlayerDownItsBagFallsOutAndItComesBackAtItsSpawn) {
    Match();
    FakePeer& ann = Join("ann", Holding({{protoPB::ZhiXueCao, 2}, {protoPB::Gold, 3}}));
    FakePeer& bob = Join("bob", Holding({{protoPB::Sword, 6}}));
    Tick(1.0);
    Play(ann, kDuel);
    Play(bob, kDuel);
    const protoPB::Vector annAt = StandinMatch::SpawnPoint(ann.idInRoom);
    const protoPB::Vector bobAt = StandinMatch::SpawnPoint(bob.idInRoom);  // 16 away: within a sword's 20
    for (int swing = 1; swing <= 5; ++swing) {
        UseOn(bob, protoPB::Sword, bobAt, ann.idInRoom);
        const auto echo = ann.TakeOps(protoPB::UseProp);
        ASSERT_EQ(echo.size(), 1u);
        const auto effect = Inner<protoPB::SkillEffect>(echo[0]);
        ASSERT_EQ(effect.targetid_size(), 1) << swing;
        EXPECT_EQ(effect.targetid(0), ann.idInRoom);
        // Each sword takes 20: 80, 60, 40, 20 and then 0 with the fifth, the only swing that may
        // report a fall.
        EXPECT_EQ(RoomMatch(kDuel).combat.Blood(ann.idInRoom), 100 - 20 * swing);
        EXPECT_EQ(ann.TakeEvents<protoPB::GERoleDead>(protoPB::Evt_RoleDead).size(), swing == 5 ? 1u : 0u);
        // Taken on every swing, so the list read at the fifth holds only what that swing caused.
        const auto dead = bob.TakeEvents<protoPB::GERoleDead>(protoPB::Evt_RoleDead);
        if (swing < 5) continue;
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(dead[0].roleid(), ann.idInRoom);
        ASSERT_EQ(dead[0].props_size(), 2);
        for (const auto& p : dead[0].props()) {
            // The dropped things are real items of the match under the ids that were announced, so
            // a later pick-up can name them.
            EXPECT_TRUE(RoomMatch(kDuel).items.contains(p.propid()));
            // Each stack lies on a ring around the place of the fall; the small tolerance covers
            // float rounding.
            EXPECT_NEAR(std::hypot(p.position().x() - annAt.x(), p.position().y() - annAt.y()),
                        StandinCombat::kDropRing, 1e-3);
            // Each stack drops whole: three gold, two herbs.
            EXPECT_EQ(p.prop().count(), p.prop().proptype() == protoPB::Gold ? 3 : 2);
        }
    }
    EXPECT_EQ(StoredProp(ann, protoPB::ZhiXueCao), 0);
    EXPECT_EQ(StoredProp(ann, protoPB::Gold), 0);
    // A sixth swing finds nobody to hit.
    UseOn(bob, protoPB::Sword, bobAt, ann.idInRoom);
    // The swing is still echoed, with an empty target list.
    EXPECT_EQ(Inner<protoPB::SkillEffect>(ann.TakeOps(protoPB::UseProp).at(0)).targetid_size(), 0);
    // She fell at second 1, the time of the last tick, so five seconds later is second 6. A hair
    // earlier nothing may happen.
    Tick(5.99);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive).empty());
    Tick(6.0);
    // Read from bob, to show that the others in the room hear of the return too.
    const auto relive = bob.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive);
    ASSERT_EQ(relive.size(), 1u);
    EXPECT_EQ(relive[0].roleid(), ann.idInRoom);
    EXPECT_FLOAT_EQ(relive[0].x(), annAt.x());
    EXPECT_FLOAT_EQ(relive[0].y(), annAt.y());
    EXPECT_EQ(relive[0].blood(), 100);
}

// One blood figure per player: the stored profile's. A match starts with it, and
// what the match leaves is stored, so the lobby (which the client's head-top bar
// wrote), the login reply and the next match show the same.
TEST_F(StandinMatchCombatTest, APlayersBloodIsTheStoredOneAMatchStartsWithItAndStoresWhatItLeaves) {
    Match();
    protoPB::RoleData level2 = Holding({}, 2);  // full blood 115
    level2.set_blood(90);
    FakePeer& ann = Join("ann", level2);
    FakePeer& bob = Join("bob", Holding({{protoPB::Sword, 20}}));
    // Looks the profile up afresh on each call, so it gives what is stored at that moment.
    const auto stored = [&] { return world_.players.at(ann.cookie).profile.blood(); };
    // Takes ann's blood from the map reply that any peer gets on entering, so it can be asked of
    // bob's reply as well. When she is missing it records a failure and returns -1, which no check
    // expects.
    const auto shown = [&](const protoPB::MapInfoResponse& map) {
        for (const auto& r : map.roleinfolist()) {
            if (r.idinroom() == ann.idInRoom) return r.curblood();
        }
        ADD_FAILURE() << "ann not in the map";
        return -1;
    };
    // Bob claims to stand on ann's own spawn, so reach plays no part and each swing takes 20.
    const auto hitAnn = [&](int times) {
        const protoPB::Vector beside = StandinMatch::SpawnPoint(ann.idInRoom);
        for (int i = 0; i < times; ++i) UseOn(bob, protoPB::Sword, beside, ann.idInRoom);
    };
    Tick(1.0);
    EXPECT_EQ(shown(Play(ann, kDuel)), 90);
    EXPECT_EQ(shown(Play(bob, kDuel)), 90);
    hitAnn(1);
    Ask(ann, protoPB::ExitRoom);
    // 90 less one swing of 20, written when she leaves by request.
    EXPECT_EQ(stored(), 70);
    StandinAccounts accounts([] { return false; });
    protoPB::RequestLogin login;
    login.set_cookie(ann.cookie);
    accounts.Answer(world_, ann, Package(protoPB::ReqLogin, standin::Bytes(login)));
    EXPECT_EQ(Body<protoPB::LoginResponse>(ann.Take(protoPB::ReqLogin).at(0)).roleinfo().blood(), 70);

    EXPECT_EQ(shown(Play(ann, kDuel)), 70);
    EXPECT_EQ(RoomMatch(kDuel).combat.Blood(ann.idInRoom), 70);
    // Fallen and gone before coming back: stored at 0, and the next match brings her back full.
    hitAnn(4);
    ASSERT_EQ(RoomMatch(kDuel).combat.Blood(ann.idInRoom), 0);
    // Calls the lobby and the match directly, so she goes without an exit request, and the blood
    // must be stored on this path too.
    lobby_.OnLeave(world_, ann);
    match_->OnLeave(world_, ann);
    EXPECT_EQ(stored(), 0);
    // A stored 0 is not carried into the match: she starts at the full 115 of level 2.
    EXPECT_EQ(shown(Play(ann, kDuel)), 115);

    // The end of the match stores what it leaves.
    hitAnn(1);
    // One long jump of the clock past the end of the match; the room id of 0 confirms that she was
    // taken out, and 115 - 20 = 95 is what remains.
    Tick(200.0);
    EXPECT_EQ(ann.roomId, 0);
    EXPECT_EQ(stored(), 95);
}

// The explosion names the player it caught, and the client takes the blow off
// her bar: the stand-in's blood must follow, or she stands at 0 and never falls.
TEST_F(StandinMatchCombatTest, AFireballsBlastCountsInThePlayersBlood) {
    Match();
    FakePeer& ann = Join("ann", Holding({{protoPB::ZhiXueCao, 1}}));
    FakePeer& bob = Join("bob", Holding({{protoPB::FlyFireBall, 2}}));
    Tick(1.0);
    Play(ann, kDuel);
    Play(bob, kDuel);
    UseOn(bob, protoPB::FlyFireBall, StandinMatch::SpawnPoint(bob.idInRoom), ann.idInRoom);
    // Steps the clock from 1.05 to 3.0 in twentieths of a second, so the ball flies and bursts
    // over many ticks rather than in one leap.
    for (int i = 1; i <= 40; ++i) Tick(1.0 + 0.05 * i);
    const auto booms = ann.TakeEvents<protoPB::GEFlySpellExplosion>(protoPB::Evt_FlySpellExplosion);
    ASSERT_EQ(booms.size(), 1u);
    // The blast lists ann alone, and the check of bob's blood further down agrees with it.
    ASSERT_EQ(booms[0].targets_size(), 1);
    EXPECT_EQ(booms[0].targets(0), ann.idInRoom);
    EXPECT_EQ(RoomMatch(kDuel).combat.Blood(ann.idInRoom), 80);  // the shipped fireball takes 20
    EXPECT_EQ(RoomMatch(kDuel).combat.Blood(bob.idInRoom), 100);
}

TEST_F(StandinMatchCombatTest,
       TheDuellingWalkerSwingsEatsAHerbAndGoesStealthyNearAPlayerOnceTheMissionStarted) {
    StandinMatch::Options options = WithWalker();
    options.walkerDuels = true;
    Match(std::move(options));
    FakePeer& ann = Join("ann");
    Tick(0.0);
    Play(ann, kDuel);
    // Used as a calculator only: it is given the walker's starting point and asked where the
    // walker is at a given time, so that ann can keep beside it.
    StandinWalker ghost;  // where the walker is, by its own square
    ghost.origin = StandinMatch::SpawnPoint(2);
    struct Use {
        double at;
        protoPB::EPropType prop;
        std::vector<int> targets;
    };
    std::vector<Use> uses;
    std::vector<std::pair<double, protoPB::GEBufferStateDone>> ends;
    // The mission starts at 3 s (the default delay): beside the walker until then, and 11 s more, then far
    // off.
    for (int step = 1; step <= 20 * 19; ++step) {
        const double t = step / 20.0;
        int leg = 0;
        // Sent before the tick, so that the match already sees her new place when the walker
        // decides what to do.
        MoveTo(ann, t < 14.0 ? ghost.At(t, leg) : standin::Point(1000.0f, 1000.0f));
        Tick(t);
        for (const auto& op : ann.TakeOps(protoPB::UseProp)) {
            EXPECT_EQ(op.oprole(), 2);
            const auto e = Inner<protoPB::SkillEffect>(op);
            EXPECT_EQ(e.error(), protoPB::SE_NoneErr);
            uses.push_back({t, e.proptype(), {e.targetid().begin(), e.targetid().end()}});
        }
        for (const auto& d : ann.TakeEvents<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState))
            ends.emplace_back(t, d);
    }
    ASSERT_EQ(uses.size(), 5u);
    const protoPB::EPropType order[] = {protoPB::Sword, protoPB::Sword, protoPB::ZhiXueCao,
                                        protoPB::StealthBall, protoPB::Sword};
    for (std::size_t i = 0; i < uses.size(); ++i) {
        EXPECT_EQ(uses[i].prop, order[i]) << i;
        // Uses come every 2.5 s from 3.05 on: 3.05, 5.55, 8.05, 10.55 and 13.05. The next would be
        // at 15.55, but ann is far off from second 14, which is why there are five. The tolerance
        // is one tick of 0.05 and a little for rounding.
        EXPECT_NEAR(uses[i].at, 3.05 + 2.5 * static_cast<double>(i), 0.051) << i;
    }
    EXPECT_EQ(uses[0].targets, std::vector<int>{ann.idInRoom});
    EXPECT_EQ(uses[2].targets, std::vector<int>{2});  // the herb on itself
    // Three of the five uses are swords, each taking 20 from 100.
    EXPECT_EQ(RoomMatch(kDuel).combat.Blood(ann.idInRoom), 40);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].second.proptyep(), protoPB::StealthBall);
    EXPECT_EQ(ends[0].second.roleid(), 2);
    // The stealth begun at about 10.55 ends six seconds later, at 16.55, inside the 19 seconds
    // that the loop runs.
    EXPECT_NEAR(ends[0].first, uses[3].at + 6.0, 0.051);
}

TEST_F(StandinMatchCombatTest, AWalkerSwungDownFallsWithItsDropAndComesBackOnItsOwnClock) {
    Match(WithWalker());
    FakePeer& ann = Join("ann", Holding({{protoPB::Sword, 5}}));
    Tick(0.0);
    Play(ann, kDuel);
    const protoPB::Vector walkerAt = StandinMatch::SpawnPoint(2);  // where it stands at its start
    // All five swings fall at second 0, before the walker has moved from its spawn, and 5 x 20
    // empties its 100 blood.
    for (int swing = 0; swing < 5; ++swing) UseOn(ann, protoPB::Sword, walkerAt, 2);
    const auto dead = ann.TakeEvents<protoPB::GERoleDead>(protoPB::Evt_RoleDead);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0].roleid(), 2);
    ASSERT_EQ(dead[0].props_size(), 1);
    EXPECT_TRUE(RoomMatch(kDuel).items.contains(dead[0].props(0).propid()));
    // The fallen picks nothing up.
    EXPECT_FALSE(RoomMatch(kDuel).combat.IsAlive(2));
    // Its fall was at second 0, so its return is due at second 5; one tick earlier there must be
    // no word of it.
    Tick(4.95);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive).empty());
    Tick(5.0);
    const auto relive = ann.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive);
    ASSERT_EQ(relive.size(), 1u);
    EXPECT_EQ(relive[0].roleid(), 2);
    EXPECT_EQ(relive[0].blood(), 100);
    EXPECT_EQ(RoomMatch(kDuel).combat.Blood(2), 100);
    // A later tick must not bring it back a second time.
    Tick(10.0);
    EXPECT_TRUE(ann.TakeEvents<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive).empty());
}

TEST_F(StandinMatchCombatTest, AFallenPlayerPicksNothingUpUntilItIsBack) {
    Match();
    FakePeer& ann = Join("ann");
    FakePeer& bob = Join("bob", Holding({{protoPB::Sword, 5}}));
    Tick(1.0);
    Play(ann, kDuel);
    Play(bob, kDuel);
    // Five swords use up her blood as in the test above, so ann has fallen at second 1.
    for (int swing = 0; swing < 5; ++swing)
        UseOn(bob, protoPB::Sword, StandinMatch::SpawnPoint(bob.idInRoom), ann.idInRoom);
    const auto item = RoomMatch(kDuel).items.begin()->second;
    protoPB::OpTarget target;
    // Props and materials share one list of items but are asked for under different target types.
    target.set_targettype(item.material ? protoPB::TargetMaterial : protoPB::Prop);
    target.set_targetid(item.id);
    // The request claims the item's own position, so distance cannot be the reason for a refusal.
    target.set_x(item.at.x());
    target.set_y(item.at.y());
    Operate(ann, protoPB::Operate, target);
    EXPECT_TRUE(ann.TakeOps(protoPB::OperatePickUp).empty());
    // Five seconds after the fall she is back. The very same request then succeeds, which shows
    // that only being fallen had stopped it.
    Tick(6.0);
    Operate(ann, protoPB::Operate, target);
    EXPECT_EQ(ann.TakeOps(protoPB::OperatePickUp).size(), 1u);
}

}  // namespace
