// The stand-in's combat rules on small records of their own: reach, heals,
// buffer ends, delayed attacks, falls with the bag dropped, and returns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/OrderedMaps.h"
#include "tools/standin/lib/StandinCombat.h"
#include "tools/standin/lib/StandinFeature.h"
#include "tools/standin/lib/StandinMessages.h"
#include "tools/standin/lib/StandinRoomMatch.h"

namespace {

using standin::Point;

constexpr std::int32_t kAnn = 1;
constexpr std::int32_t kBob = 2;

// The sign of `value` decides the direction: a negative one takes blood from the target, a
// positive one heals the user. A reach of 0 means no limit on distance.
protoPB::SkillJsonStruct Weapon(std::int32_t value, float reach) {
    protoPB::SkillJsonStruct r;
    r.set_proptype(protoPB::Sword);
    r.set_effecttype(protoPB::PeAttack);
    r.set_effectparamvalue(value);
    r.set_maxdistance(reach);
    return r;
}

// `field` names what the buffer changes. For "RfBlood" the `start` value is added on use and the
// `end` value once `ms` milliseconds have passed.
protoPB::SkillJsonStruct Buffer(protoPB::EPropType type, const char* field, std::int32_t start,
                                std::int32_t end, std::int64_t ms) {
    protoPB::SkillJsonStruct r;
    r.set_proptype(type);
    r.set_effecttype(protoPB::PeBuffer);
    r.set_effectparam(field);
    r.set_effectparamvalue(start);
    r.set_durendeffectparamvalue(end);
    r.set_durationtime(ms);
    return r;
}

// A hit in two parts: 25 blood at the check, which comes `delayMs` after the use, and 10 more at
// the end, `lastingMs` after the check. The reach of 60 is measured at the check.
protoPB::SkillJsonStruct Thunder(std::int64_t delayMs, std::int64_t lastingMs) {
    protoPB::SkillJsonStruct r = Weapon(-25, 60.0f);
    r.set_proptype(protoPB::FuYellowThunder);
    r.set_delaychecktargettime(delayMs);
    r.set_durendeffectparamvalue(-10);
    r.set_durationtime(lastingMs);
    return r;
}

// Where the roles stand and what the combat sent, as a match would keep them.
class StandinCombatTest : public testing::Test {
  protected:
    // Joining with 0 blood starts a role at its full 100, which the sums in the tests rely on. Bob
    // stands 10 away from Ann, inside the reach of the weapons used here unless a test moves him.
    StandinCombatTest() {
        combat_.Join(kAnn, 0);
        combat_.Join(kBob, 0);
        at_[kAnn] = Point(0.0f, 0.0f);
        at_[kBob] = Point(10.0f, 0.0f);
        // A role without an entry in at_ has no place, so tests move a role just by writing to the
        // map.
        hooks_.where = [this](std::int32_t role) -> std::optional<protoPB::Vector> {
            const auto it = at_.find(role);
            if (it == at_.end()) return std::nullopt;
            return it->second;
        };
        // Messages are kept as bytes with their type, so one list holds different message classes
        // in the order they were sent, and Take parses them later.
        hooks_.send = [this](protoPB::EGameEvent type, const google::protobuf::MessageLite& data) {
            sent_.emplace_back(type, data.SerializeAsString());
        };
        // Stands in for the match dropping the bag: prop 77 lets a test see that what is added
        // here travels in the death message. Returning false leaves the role's return to the
        // combat.
        hooks_.fell = [this](std::int32_t role, protoPB::GERoleDead& dead) {
            fallen_.push_back(role);
            auto* prop = dead.add_props();
            prop->set_propid(77);
            prop->mutable_prop()->set_proptype(protoPB::Gold);
            return false;
        };
        // The spawn depends on the role, so a return to the wrong one shows: Bob, role 2, gets
        // (-10, 3).
        hooks_.spawn = [](std::int32_t role) { return Point(-5.0f * static_cast<float>(role), 3.0f); };
    }

    protoPB::SkillEffect Use(const protoPB::SkillJsonStruct& record, std::int32_t user, std::int32_t target,
                             double now) {
        protoPB::SkillEffect effect;
        combat_.Use(record, user, target, effect, now, hooks_);
        return effect;
    }
    template <class M>
    std::vector<M> Take(protoPB::EGameEvent type) {
        // Takes the messages of one type out of sent_ and leaves the others. A later check that
        // sent_ is empty therefore proves that nothing else was sent, not just that this type is
        // gone.
        std::vector<M> out;
        std::erase_if(sent_, [&](const auto& e) {
            if (e.first != type) return false;
            M m;
            EXPECT_TRUE(m.ParseFromString(e.second));
            out.push_back(m);
            return true;
        });
        return out;
    }
    static std::vector<int> Targets(const protoPB::SkillEffect& e) {
        return {e.targetid().begin(), e.targetid().end()};
    }

    StandinCombat combat_;
    StandinCombat::Hooks hooks_;
    std::map<std::int32_t, protoPB::Vector> at_;
    std::vector<std::pair<protoPB::EGameEvent, std::string>> sent_;
    std::vector<std::int32_t> fallen_;
};

TEST_F(StandinCombatTest, AWeaponTakesItsValueFromATargetWithinItsReachOnly) {
    struct Case {
        const char* what;
        float reach;
        float bobX;
        std::int32_t target;
        bool hit;
    };
    // The reach includes its edge: at 20.0 Bob is hit, at 20.5 he is not. Naming oneself or a role
    // that never joined gives an effect without targets and takes no blood.
    for (const Case& c :
         {Case{"inside", 20.0f, 19.5f, kBob, true}, Case{"at the edge", 20.0f, 20.0f, kBob, true},
          Case{"just outside", 20.0f, 20.5f, kBob, false},
          Case{"no reach: across the map", 0.0f, 900.0f, kBob, true},
          Case{"on oneself", 20.0f, 5.0f, kAnn, false}, Case{"nobody", 20.0f, 5.0f, 9, false}}) {
        // Blood carries over from case to case, so both roles are brought back to 100 before the
        // next blow.
        combat_.Revive(kBob);  // full again
        combat_.Revive(kAnn);
        at_[kBob] = Point(c.bobX, 0.0f);
        const auto effect = Use(Weapon(-20, c.reach), kAnn, c.target, 1.0);
        EXPECT_EQ(Targets(effect), c.hit ? std::vector<int>{kBob} : std::vector<int>{}) << c.what;
        EXPECT_EQ(combat_.Blood(kBob), c.hit ? 80 : 100) << c.what;
        EXPECT_EQ(combat_.Blood(kAnn), 100) << c.what;
    }
}

TEST_F(StandinCombatTest, AHealGoesOnItsUserAndStopsAtFullBlood) {
    Use(Weapon(-50, 20.0f), kBob, kAnn, 0.0);
    // The rows build on each other: 50 + 30 gives 80, then 80 + 30 would be 110 and stops at 100,
    // and the last herb changes nothing.
    for (const auto& [blood, after] : {std::pair{50, 80}, std::pair{80, 100}, std::pair{100, 100}}) {
        ASSERT_EQ(combat_.Blood(kAnn), blood);
        protoPB::SkillJsonStruct herb = Weapon(30, 0.0f);
        herb.set_proptype(protoPB::ZhiXueCao);
        // Bob is named as the target, yet the effect must list Ann, because a heal goes to its
        // user. It lists her even when she is already full.
        EXPECT_EQ(Targets(Use(herb, kAnn, kBob, 1.0)), std::vector<int>{kAnn});
        EXPECT_EQ(combat_.Blood(kAnn), after);
        EXPECT_EQ(combat_.Blood(kBob), 100);
    }
}

TEST_F(StandinCombatTest, AHealFromOutsideAPropStopsAtTheFullBloodTheRoleJoinedWith) {
    constexpr std::int32_t kCid = 3;  // a level whose full blood is 130
    // The third argument sets the full blood, so this role starts at 100 with room for 30 more.
    combat_.Join(kCid, 100, 130);
    Use(Weapon(-50, 20.0f), kBob, kAnn, 0.0);
    struct Case {
        std::int32_t role, value, gained, after;
    };
    // Heal returns what was really gained, and the rows run on the same blood. Ann goes 50, 80,
    // 100 and gains 30, 20, 0; the third role goes 100, 120, 130 and gains 20, then 10. Zero and
    // negative amounts change nothing, and role 9, which never joined, has no blood to read, shown
    // here as -1.
    for (const Case& c :
         {Case{kAnn, 30, 30, 80}, Case{kAnn, 30, 20, 100}, Case{kAnn, 30, 0, 100}, Case{kCid, 20, 20, 120},
          Case{kCid, 20, 10, 130}, Case{kBob, 0, 0, 100}, Case{kBob, -10, 0, 100}, Case{9, 10, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.role << " +" << c.value);
        EXPECT_EQ(combat_.Heal(c.role, c.value), c.gained);
        EXPECT_EQ(combat_.Blood(c.role).value_or(-1), c.after);
    }
    // Nothing heals the fallen.
    combat_.MarkDead(kAnn);
    EXPECT_EQ(combat_.Heal(kAnn, 10), 0);
    EXPECT_EQ(combat_.Blood(kAnn), 0);
    // Joining again keeps what the role has.
    combat_.Join(kCid, 50, 200);
    EXPECT_EQ(combat_.Blood(kCid), 130);
    // Blood is still 130 and a heal gains nothing, so the second Join raised neither the blood nor
    // the limit to 200.
    EXPECT_EQ(combat_.Heal(kCid, 10), 0);
}

TEST_F(StandinCombatTest, ABufferEndsAfterItsDurationAndABloodBufferAddsAtBothEnds) {
    Use(Weapon(-50, 20.0f), kBob, kAnn, 0.0);
    // Used at 2.0 for 5000 ms, the buffer ends at 7.0. Blood goes from 50 to 60 at once and from
    // 60 to 75 at the end.
    Use(Buffer(protoPB::JinChuangYao, "RfBlood", 10, 15, 5000), kAnn, -1, 2.0);
    EXPECT_EQ(combat_.Blood(kAnn), 60);
    combat_.Tick(6.99, hooks_);
    EXPECT_TRUE(Take<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState).empty());
    combat_.Tick(7.0, hooks_);
    const auto done = Take<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].proptyep(), protoPB::JinChuangYao);
    EXPECT_EQ(done[0].roleid(), kAnn);
    EXPECT_EQ(combat_.Blood(kAnn), 75);
    // A much later tick shows that an end is sent once and then forgotten.
    combat_.Tick(20.0, hooks_);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(StandinCombatTest, ABufferReplacedBeforeItsEndSendsNoEndThatWouldEndTheNewOne) {
    Use(Buffer(protoPB::StealthBall, "RfAlpha", 20, 0, 6000), kAnn, -1, 0.0);
    // The first buffer would have ended at 6.0 and the second ends at 2.0 + 8.0 = 10.0. The tick
    // at 9.99 lies past the first end, so a leftover one would show there.
    Use(Buffer(protoPB::Shoes, "RfSpeed", 20, -20, 8000), kAnn, -1, 2.0);
    combat_.Tick(9.99, hooks_);
    EXPECT_TRUE(Take<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState).empty());
    combat_.Tick(10.0, hooks_);
    const auto done = Take<protoPB::GEBufferStateDone>(protoPB::Evt_ChangeBufferState);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].proptyep(), protoPB::Shoes);
}

TEST_F(StandinCombatTest, ADelayedAttackSendsItsCheckThenItsEndEachWithItsBlood) {
    struct Case {
        std::int64_t delayMs, lastingMs;
        double checkAt, endAt;
    };
    // The first case asks for 1 ms and no lasting time: the check is held back to kMinCheckDelay
    // and the end follows one second after it. The second takes its own times: 1500 ms gives 1.5,
    // and 2000 ms more gives 3.5.
    for (const Case& c : {Case{1, 0, StandinCombat::kMinCheckDelay, StandinCombat::kMinCheckDelay + 1.0},
                          Case{1500, 2000, 1.5, 3.5}}) {
        // The case before left Bob at 65, so he is filled up again and old messages are dropped.
        combat_.Revive(kBob);
        sent_.clear();
        const auto effect = Use(Thunder(c.delayMs, c.lastingMs), kAnn, kBob, 0.0);
        EXPECT_EQ(Targets(effect), std::vector<int>{kBob});
        EXPECT_EQ(combat_.Blood(kBob), 100);  // nothing until the check
        // Ticking just before and then exactly at the due time pins the moment from both sides.
        combat_.Tick(c.checkAt - 0.01, hooks_);
        EXPECT_TRUE(sent_.empty());
        combat_.Tick(c.checkAt, hooks_);
        const auto check = Take<protoPB::GEDelayCheckTargetDone>(protoPB::Evt_DelayCheckTarget);
        ASSERT_EQ(check.size(), 1u);
        EXPECT_EQ(check[0].roleid(), kAnn);
        EXPECT_EQ(check[0].skeffect().error(), protoPB::SE_NoneErr);
        EXPECT_EQ(check[0].skeffect().proptype(), protoPB::FuYellowThunder);
        EXPECT_EQ(Targets(check[0].skeffect()), std::vector<int>{kBob});
        // The check takes 25 from 100, and the end below takes 10 more, which leaves 65.
        EXPECT_EQ(combat_.Blood(kBob), 75);
        combat_.Tick(c.endAt - 0.01, hooks_);
        EXPECT_TRUE(sent_.empty());
        combat_.Tick(c.endAt, hooks_);
        const auto end = Take<protoPB::GEDelayAttackDone>(protoPB::Evt_DelayAttack);
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].roleid(), kBob);
        EXPECT_EQ(end[0].proptype(), protoPB::FuYellowThunder);
        EXPECT_EQ(combat_.Blood(kBob), 65);
    }
}

TEST_F(StandinCombatTest, ADelayedAttackMissesWhoWalkedOutOfReachBeforeItsCheck) {
    Use(Thunder(1000, 0), kAnn, kBob, 0.0);
    // Bob was 10 away at the use but is 61 away at the check, one more than the reach of 60. The
    // place at the check is what counts.
    at_[kBob] = Point(61.0f, 0.0f);
    combat_.Tick(1.0, hooks_);
    const auto check = Take<protoPB::GEDelayCheckTargetDone>(protoPB::Evt_DelayCheckTarget);
    ASSERT_EQ(check.size(), 1u);
    EXPECT_TRUE(check[0].skeffect().targetid().empty());
    // A check that caught nobody has no end to send, so nothing follows and no lasting damage is
    // taken.
    combat_.Tick(10.0, hooks_);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(combat_.Blood(kBob), 100);
}

// A pawn's charge waits for its check like a player's cast: the check names the
// pawn as the user and only then does the blow count.
TEST_F(StandinCombatTest, APawnsDelayedBlowLandsAtItsCheckAndAPlainOneAtOnce) {
    // The ghost never joins and has no entry in at_, so its place is handed to Struck directly.
    constexpr std::int32_t kGhost = 101;
    combat_.Struck(kGhost, Point(12.0f, 0.0f), kBob, Weapon(-15, 20.0f), 0.0, hooks_);
    EXPECT_EQ(combat_.Blood(kBob), 85);
    combat_.Struck(kGhost, Point(12.0f, 0.0f), kBob, Thunder(500, 0), 1.0, hooks_);
    EXPECT_EQ(combat_.Blood(kBob), 85);  // nothing until the check
    combat_.Tick(1.5, hooks_);
    const auto check = Take<protoPB::GEDelayCheckTargetDone>(protoPB::Evt_DelayCheckTarget);
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].roleid(), kGhost);
    EXPECT_EQ(Targets(check[0].skeffect()), std::vector<int>{kBob});
    // The plain blow took 15 and left 85; the check takes 25 and leaves 60.
    EXPECT_EQ(combat_.Blood(kBob), 60);
    // With no lasting time the end is due at 2.5, well before this tick, and takes the last 10.
    combat_.Tick(10.0, hooks_);
    EXPECT_EQ(Take<protoPB::GEDelayAttackDone>(protoPB::Evt_DelayAttack).size(), 1u);
    EXPECT_EQ(combat_.Blood(kBob), 50);  // the charge's lasting end
    combat_.Struck(kGhost, Point(12.0f, 0.0f), kBob, Weapon(+15, 20.0f), 11.0, hooks_);
    EXPECT_EQ(combat_.Blood(kBob), 50);  // a pawn never heals a role
}

TEST_F(StandinCombatTest, AtNoBloodTheRoleFallsWithWhatItDropsAndComesBackAtItsSpawnFiveSecondsLater) {
    // The first blow leaves 40 and no fall. The second would give -20, so blood stops at 0 and the
    // role falls.
    Use(Weapon(-60, 20.0f), kAnn, kBob, 0.0);
    EXPECT_TRUE(fallen_.empty());
    Use(Weapon(-60, 20.0f), kAnn, kBob, 1.0);
    EXPECT_EQ(fallen_, std::vector<std::int32_t>{kBob});
    const auto dead = Take<protoPB::GERoleDead>(protoPB::Evt_RoleDead);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0].roleid(), kBob);
    ASSERT_EQ(dead[0].props_size(), 1);
    // Prop 77 came from the fell hook, so the death message is sent after the hook has filled it.
    EXPECT_EQ(dead[0].props(0).propid(), 77);
    // The message carries the place where Bob stood when he fell.
    EXPECT_FLOAT_EQ(dead[0].x(), 10.0f);
    EXPECT_EQ(combat_.Blood(kBob), 0);
    // The fallen are neither hit again nor use anything.
    EXPECT_TRUE(Targets(Use(Weapon(-60, 20.0f), kAnn, kBob, 2.0)).empty());
    EXPECT_TRUE(Targets(Use(Weapon(-60, 20.0f), kBob, kAnn, 2.0)).empty());
    EXPECT_EQ(combat_.Blood(kAnn), 100);
    EXPECT_EQ(fallen_.size(), 1u);
    // Bob fell at 1.0, so his return is due at 6.0 and not a tick earlier. The refused uses at 2.0
    // must not move that time.
    combat_.Tick(5.99, hooks_);
    EXPECT_TRUE(Take<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive).empty());
    combat_.Tick(6.0, hooks_);
    const auto relive = Take<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive);
    ASSERT_EQ(relive.size(), 1u);
    EXPECT_EQ(relive[0].roleid(), kBob);
    EXPECT_FLOAT_EQ(relive[0].x(), -10.0f);
    EXPECT_FLOAT_EQ(relive[0].y(), 3.0f);
    EXPECT_EQ(relive[0].blood(), 100);
    EXPECT_EQ(combat_.Blood(kBob), 100);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(StandinCombatTest, AFallCallerThatBringsTheRoleBackItselfGetsNoReliveFromTheCombat) {
    // Returning true tells the combat that the caller handles the return, so no relive is planned
    // and the role stays down.
    hooks_.fell = [](std::int32_t, protoPB::GERoleDead&) { return true; };
    Use(Weapon(-100, 20.0f), kAnn, kBob, 0.0);
    // Far past the five seconds after which a relive would otherwise have come.
    combat_.Tick(30.0, hooks_);
    EXPECT_TRUE(Take<protoPB::GERoleRelive>(protoPB::Evt_RoleRelive).empty());
    EXPECT_FALSE(combat_.IsAlive(kBob));
}

// Builds a profile whose bag holds prop types 1 to `kinds`, each with `count` pieces, plus four
// wood. The wood is there to show that materials stay in the bag when the props fall out.
protoPB::RoleData Holding(int kinds, int count) {
    OrderedBag bag;
    for (int t = 1; t <= kinds; ++t) {
        protoPB::PropItem item;
        item.set_proptype(static_cast<protoPB::EPropType>(t));
        item.set_count(count);
        bag.Props.Set(t, item);
    }
    protoPB::PropMaterialItem wood;
    wood.set_type(protoPB::Wood);
    wood.set_count(4);
    bag.Materials.Set(protoPB::Wood, wood);
    protoPB::RoleData profile;
    profile.set_bag(ToByteString(bag));
    return profile;
}

TEST(StandinCombatDrop, TheBagsPropsLieAroundTheFallenAsNewMapPropsAndLeaveTheBag) {
    StandinRoomMatch match;
    // Starting the ids at 40 shows that the dropped props take theirs from the match's own
    // counter.
    match.nextId = 40;
    protoPB::RoleData profile = Holding(3, 2);
    protoPB::GERoleDead dead;
    StandinCombat::DropBag(match, profile, Point(5.0f, -5.0f), dead);
    ASSERT_EQ(dead.props_size(), 3);
    for (const auto& p : dead.props()) {
        EXPECT_GE(p.propid(), 40);
        EXPECT_EQ(p.prop().count(), 2);
        // The centre is (5, -5), hence the plus in the y part. Props lie on a ring round the
        // fallen, not on the spot itself.
        EXPECT_NEAR(std::hypot(p.position().x() - 5.0f, p.position().y() + 5.0f), StandinCombat::kDropRing,
                    1e-3);
        // A dropped prop must also be entered in the match under the id that was sent, with the
        // same type, or the two would disagree about what lies there.
        ASSERT_TRUE(match.items.contains(p.propid()));
        EXPECT_EQ(match.items.at(p.propid()).type, p.prop().proptype());
    }
    const OrderedBag left = ParseOrderedBag(profile.bag());
    EXPECT_EQ(left.Props.Find(1), nullptr);
    EXPECT_EQ(left.Props.Find(3), nullptr);
    ASSERT_NE(left.Materials.Find(protoPB::Wood), nullptr);  // materials are kept
    EXPECT_EQ(left.Materials.Find(protoPB::Wood)->count(), 4);
}

TEST(StandinCombatDrop, AHugeBagDropsWhatFitsOneFrameAndKeepsTheRest) {
    StandinRoomMatch match;
    // 400 kinds with large counts make a list too long for one frame, which forces the drop to
    // stop part of the way.
    protoPB::RoleData profile = Holding(400, 1000000);
    protoPB::GERoleDead dead;
    dead.set_roleid(3);
    StandinCombat::DropBag(match, profile, Point(1.5f, 2.5f), dead);
    // The place is written after the drop, so the props chosen must leave room for these fields:
    // the size checked below is that of the complete message.
    dead.set_x(1.5f);
    dead.set_y(2.5f);
    EXPECT_GT(dead.props_size(), 10);
    EXPECT_LT(dead.props_size(), 400);
    EXPECT_LE(standin::Event(protoPB::Evt_RoleDead, dead).size(), standin::kMaxFrameBody);
    const OrderedBag left = ParseOrderedBag(profile.bag());
    // Props leave from the low types upwards, so type 1 is gone and type 400 is still in the bag.
    EXPECT_EQ(left.Props.Find(1), nullptr);
    EXPECT_NE(left.Props.Find(400), nullptr);
}

}  // namespace
