/*
 * Checks the server-side pawns and spells with no room, peers or client scene. Both classes take
 * the time as an argument and send through a callback, so a test sets the clock by hand and finds
 * every message in one recorded list. The pawn tests follow a pawn from its area's spawn through
 * chase and attack to its death and refill. The spell tests reuse that recorder and add a second
 * callback that collects hits. Since the list keeps the order of sending, some tests clear it
 * before the part they count.
 */
#include <gtest/gtest.h>

#include "data/ConfigStore.h"
#include "data/PawnCfg.h"
#include "tools/standin/lib/StandinPawns.h"
#include "tools/standin/lib/StandinSpells.h"

namespace {

struct Sent {
    protoPB::EClientMsg cmd;
    std::vector<std::uint8_t> body;
};

template <typename M>
M As(const std::vector<std::uint8_t>& body) {
    M m;
    m.ParseFromArray(body.data(), static_cast<int>(body.size()));
    return m;
}

class StandinPawnsTest : public testing::Test {
  protected:
    StandinPawnsTest() : table(ConfigStore::Reader()) {}

    // The callback writes into this fixture, so it must not be kept beyond the test.
    StandinPawns::Send Recorder() {
        return [this](protoPB::EClientMsg cmd, const std::vector<std::uint8_t>& body) {
            sent.push_back({cmd, body});
        };
    }
    std::vector<protoPB::AIAction> Actions(protoPB::EAIActionType type) const {
        std::vector<protoPB::AIAction> out;
        for (const Sent& s : sent) {
            // The command is checked before the body is parsed, as bytes of another message type
            // could parse into a false match.
            if (s.cmd != protoPB::AIActionMsg) continue;
            const auto a = As<protoPB::AIAction>(s.body);
            if (a.type() == type) out.push_back(a);
        }
        return out;
    }
    std::vector<protoPB::GameEventPackage> Events(protoPB::EGameEvent type) const {
        std::vector<protoPB::GameEventPackage> out;
        for (const Sent& s : sent) {
            if (s.cmd != protoPB::GameEvent) continue;
            const auto e = As<protoPB::GameEventPackage>(s.body);
            if (e.eventtype() == type) out.push_back(e);
        }
        return out;
    }
    // The position stays at its default. With min equal to max the area fills completely on its
    // first tick, which most tests here want.
    static StandinPawns::Area Area(std::int32_t aiType, std::int32_t min, std::int32_t max,
                                   float interval = 5) {
        StandinPawns::Area a;
        a.id = 1;
        a.aiType = aiType;
        a.minCount = min;
        a.maxCount = max;
        a.spawnInterval = interval;
        a.checkRate = 0.5f;
        return a;
    }

    PawnCfg table;
    std::vector<Sent> sent;
};

TEST_F(StandinPawnsTest, TheCaveHasTwoActivityAreas) {
    const auto layout = ConfigStore::Reader()("Scenes/CaveScene");
    ASSERT_TRUE(layout.has_value());
    const auto areas = StandinPawns::AreasOf(*layout);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].aiType, 1);
    EXPECT_EQ(areas[1].aiType, 2);
    EXPECT_EQ(areas[0].x, -130.0f);
    EXPECT_EQ(areas[0].y, 150.0f);
    // A layout that cannot be parsed gives no areas and does not throw.
    EXPECT_TRUE(StandinPawns::AreasOf("not json").empty());
}

TEST_F(StandinPawnsTest, AreasFillToTheirMinimumAtOnceAndTheMaximumAtTheirInterval) {
    StandinPawns pawns(table, {Area(1, 2, 3, 5)});
    // The area fills to 2 at once and the tick at 0.1 adds none. The third pawn waits for the 5 s
    // interval: absent at 4.0, there after 5.2. At 20.0 the maximum of 3 still holds.
    pawns.Tick(0.0, {}, Recorder());
    pawns.Tick(0.1, {}, Recorder());
    EXPECT_EQ(pawns.Pawns().size(), 2u);
    EXPECT_EQ(pawns.Pawns().begin()->first, StandinPawns::kFirstId);
    pawns.Tick(4.0, {}, Recorder());
    EXPECT_EQ(pawns.Pawns().size(), 2u);
    pawns.Tick(5.2, {}, Recorder());
    pawns.Tick(20.0, {}, Recorder());
    EXPECT_EQ(pawns.Pawns().size(), 3u);
    EXPECT_EQ(Actions(protoPB::SpawnAI).size(), 3u);
}

TEST_F(StandinPawnsTest, APawnChasesFarPlayersAndAttacksNearOnesAtItsRate) {
    StandinPawns pawns(table, {Area(1, 1, 1)});
    pawns.Tick(0.0, {}, Recorder());
    // A reference to the live pawn, whose place changes with the ticks. The target below is a
    // fixed point 50 units from where the pawn started.
    const StandinPawns::Pawn& p = pawns.Pawns().begin()->second;
    const StandinPawns::Target far{1, p.x + 50.0f, p.y};
    pawns.Tick(1.0, {far}, Recorder());
    const auto moves = Actions(protoPB::AIMove);
    ASSERT_FALSE(moves.empty());
    // The action's payload is a string inside the message, so it is copied into bytes to be parsed
    // a second time.
    const auto mv = As<protoPB::AIActionMove>({moves.back().data().begin(), moves.back().data().end()});
    EXPECT_GT(mv.velocity().x(), 0.0f);
    sent.clear();
    double t = 1.0;
    // 200 ticks of 0.05 s make 10 s, in which the pawn first walks up to the player and then
    // attacks.
    for (int i = 0; i < 200; ++i) pawns.Tick(t += 0.05, {far}, Recorder());
    ASSERT_FALSE(Actions(protoPB::AIAttackAction).empty());
    // Each attack is followed by the pawn's own use of its attack prop on the player.
    std::size_t attacks = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].cmd != protoPB::AIActionMsg ||
            As<protoPB::AIAction>(sent[i].body).type() != protoPB::AIAttackAction)
            continue;
        ++attacks;
        ASSERT_LT(i + 1, sent.size());
        // The two messages must be neighbours in the list, with nothing sent between them.
        ASSERT_EQ(sent[i + 1].cmd, protoPB::ReqOperate);
        const auto op = As<protoPB::OperatePackage>(sent[i + 1].body);
        EXPECT_EQ(op.oprole(), p.id);
        const auto se = As<protoPB::SkillEffect>({op.data().begin(), op.data().end()});
        EXPECT_EQ(se.proptype(), protoPB::SkeletonHand);
        EXPECT_EQ(se.targetid(0), 1);
    }
    // 10 s at one attack every 2.5 s.
    EXPECT_GE(attacks, 3u);
    EXPECT_LE(attacks, 4u);
}

TEST_F(StandinPawnsTest, ADeadPawnDropsItsBagAfterTheEchoAndItsAreaRefills) {
    StandinPawns pawns(table, {Area(2, 1, 1, 3)});
    StandinRoomMatch match;
    pawns.Tick(0.0, {}, Recorder());
    const std::int32_t id = pawns.Pawns().begin()->first;
    // One hit of 150 leaves the pawn alive and the second kills it, so its blood lies above 150
    // and at most at 300.
    EXPECT_TRUE(pawns.Hit(id, -150, match));
    EXPECT_NE(pawns.Find(id), nullptr);
    EXPECT_TRUE(pawns.Hit(id, -150, match));
    // A dead pawn is gone from the lookup at once, and a later hit on it reports false.
    EXPECT_EQ(pawns.Find(id), nullptr);
    EXPECT_FALSE(pawns.Hit(id, -1, match));
    // The death is only queued by the hit and sent on the next tick, which gives the caller time
    // to echo the hit first.
    EXPECT_TRUE(Events(protoPB::Evt_RoleDead).empty());
    pawns.Tick(0.1, {}, Recorder());
    const auto deaths = Events(protoPB::Evt_RoleDead);
    ASSERT_EQ(deaths.size(), 1u);
    const auto dead = As<protoPB::GERoleDead>({deaths[0].data().begin(), deaths[0].data().end()});
    EXPECT_EQ(dead.roleid(), id);
    ASSERT_EQ(dead.props_size(), 2);
    EXPECT_EQ(dead.props(0).prop().proptype(), protoPB::Gold);
    EXPECT_EQ(dead.materials_size(), 2);
    // Two props and two materials are dropped, and all four are entered in the match's items.
    EXPECT_EQ(match.items.size(), 4u);
    pawns.Tick(3.5, {}, Recorder());
    ASSERT_EQ(pawns.Pawns().size(), 1u);
    // The new pawn gets a fresh id, so it cannot be mistaken for the dead one.
    EXPECT_NE(pawns.Pawns().begin()->first, id);
}

TEST_F(StandinPawnsTest, TheAllAIReplyHoldsSixtyAndTheRestFollowAsSpawnsEachInOneFrame) {
    const struct {
        int count;
        std::size_t inReply, extra;
    } cases[] = {{0, 0, 0}, {20, 20, 0}, {150, 60, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        StandinPawns pawns(table, {Area(1, c.count, c.count)});
        pawns.Tick(0.0, {}, Recorder());
        const auto all = pawns.AllAI();
        // The first body is the reply itself, which is there even with no pawns. Of 150 pawns it
        // holds 60 and the other 90 follow as one body each.
        ASSERT_EQ(all.size(), 1 + c.extra);
        EXPECT_EQ(static_cast<std::size_t>(As<protoPB::ResponseAllAIData>(all[0]).aidata_size()), c.inReply);
        // Four bytes are counted on top of each body before it is held against the limit of 2048.
        for (const auto& body : all) EXPECT_LE(body.size() + 4, 2048u);
    }
}

class StandinSpellsTest : public StandinPawnsTest {
  protected:
    static protoPB::SkillEffect Cast(std::int32_t id, float dx, float dy) {
        protoPB::SkillEffect se;
        se.set_proptype(protoPB::FlyFireBall);
        se.add_targetid(id);
        se.mutable_direction()->set_x(dx);
        se.mutable_direction()->set_y(dy);
        return se;
    }
    // At speed 60 the distance of 120 lasts 2 s. The duration is in milliseconds and counts for
    // the ground spell, not for the flight.
    static protoPB::SkillJsonStruct Fireball() {
        protoPB::SkillJsonStruct r;
        r.set_flyspeed(60);
        r.set_flydistance(120);
        r.set_effectparamvalue(-20);
        r.set_durationtime(3000);
        return r;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    StandinSpells::Hit Hits() {
        return [this](std::int32_t id, std::int32_t v) { hits.emplace_back(id, v); };
    }
};

TEST_F(StandinSpellsTest, AFireballExplodesOnTheFirstRoleOrWallInItsPath) {
    // Walls from x 90 on and up to x -90.
    const StandinArena arena = StandinArena::FromLayout(
        R"({"objects": [
          {"name": "East", "layer": "Static", "position": [100, 0, 0],
           "components": [{"type": "BoxCollider", "size": [20, 20, 400]}]},
          {"name": "West", "layer": "Static", "position": [-100, 0, 0],
           "components": [{"type": "BoxCollider", "size": [20, 20, 400]}]}]})",
        "walls");
    // Role 1 stands where each flight begins and is never hit. Row one has two roles in the path
    // and only the nearer is hit. Row two meets the east wall at its face, 100 - 10 = 90, before
    // the distance of 120 runs out. In row three the other role stands off the path, and the
    // flight ends at the west wall.
    const struct {
        std::vector<StandinSpells::Role> roles;
        float dx;
        float atX;
        std::vector<std::int32_t> targets;
    } cases[] = {
        {{{1, 0, 0}, {101, 40, 0}, {102, 80, 0}}, 1, 40, {101}},
        {{{1, 0, 0}}, 1, 90, {}},
        {{{1, 0, 0}, {101, 40, 30}}, -1, -90, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        hits.clear();
        sent.clear();
        StandinSpells spells;
        // The direction has length 2, so it has to be normalised for the speed to be right.
        spells.Fly(Cast(7, c.dx * 2, 0), Fireball(), 1);
        // The ticks go on well after the impact, at 1.5 s at the latest, to show that the spell
        // explodes only once.
        for (double t = 0; t < 3.0; t += 0.05) spells.Tick(t, arena, c.roles, Recorder(), Hits());
        const auto booms = Events(protoPB::Evt_FlySpellExplosion);
        ASSERT_EQ(booms.size(), 1u);
        const auto boom = As<protoPB::GEFlySpellExplosion>({booms[0].data().begin(), booms[0].data().end()});
        EXPECT_EQ(boom.actorid(), 7);
        // The blast may come up to the hit radius before the target's centre, plus a margin
        // because a tick moves the spell by 3 units.
        EXPECT_NEAR(boom.x(), c.atX, StandinSpells::kHitRadius + 2.0f);
        EXPECT_EQ(std::vector<std::int32_t>(boom.targets().begin(), boom.targets().end()), c.targets);
        EXPECT_EQ(hits.size(), c.targets.size());
        EXPECT_EQ(spells.Flying(), 0u);
    }
}

TEST_F(StandinSpellsTest, AGroundSpellEndsAfterItsDuration) {
    StandinArena arena;
    StandinSpells spells;
    protoPB::SkillEffect se;
    se.set_proptype(protoPB::SwordTactics);
    se.set_skillid(12);
    // Laid at 1.0 with a duration of 3000 ms, the spell ends at 4.0. It is still there at 3.9 and
    // gone on the tick at exactly 4.0.
    spells.Ground(se, Fireball(), 1.0);
    spells.Tick(3.9, arena, {}, Recorder(), Hits());
    EXPECT_TRUE(Events(protoPB::Evt_DestroySpell).empty());
    spells.Tick(4.0, arena, {}, Recorder(), Hits());
    const auto ends = Events(protoPB::Evt_DestroySpell);
    ASSERT_EQ(ends.size(), 1u);
    const auto end = As<protoPB::GEDestroySpell>({ends[0].data().begin(), ends[0].data().end()});
    // The end names the spell by the skillId of its cast, since a ground spell has no target id.
    EXPECT_EQ(end.spellid(), 12);
    EXPECT_EQ(end.proptype(), protoPB::SwordTactics);
    EXPECT_EQ(spells.Lying(), 0u);
}

}  // namespace
