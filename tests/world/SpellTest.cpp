/*
 * Casts spells in a match with one player and checks how they fly, where they end and what the
 * managers hold afterwards. Flying builds a lone FlySpell outside the manager for heading and
 * distance, stepped on the simulated clock; Use sends a cast through the local role's effect
 * component, after which the hub's managers are asked for the spell. A flying spell is found by
 * its one target id and a ground spell by its skill id, and server events end them under the same
 * ids. Manager lookups change at once, but objects are counted after a Step.
 */
#include <cmath>
#include <limits>

#include "engine/platform/LogCapture.h"
#include "tests/world/OperationTestSupport.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIPawn.h"
#include "world/hud/RoleTop.h"
#include "world/spells/ColliderSpell.h"
#include "world/spells/ColliderSpellManager.h"
#include "world/spells/FlySpell.h"
#include "world/spells/FlySpellManager.h"

using namespace matchtest;

namespace {

// The cast point is the origin, so a spell's end position reads directly as the way it has flown.
// For a flying spell the single target id is the id GetSpell finds it by.
protoPB::SkillEffect Cast(protoPB::EPropType type, std::vector<std::int32_t> targets, float dx, float dy,
                          std::int32_t skillId = 0) {
    protoPB::SkillEffect se;
    se.set_proptype(type);
    se.set_error(protoPB::SE_NoneErr);
    for (std::int32_t t : targets) se.add_targetid(t);
    se.mutable_direction()->set_x(dx);
    se.mutable_direction()->set_y(dy);
    se.set_x(0);
    se.set_y(0);
    se.set_skillid(skillId);
    return se;
}

class SpellTest : public OperationTest {
  protected:
    void SetUp() override { local = &EnterWith({RoleRecord(1, "ann", 0, 0)}); }

    void Use(const protoPB::SkillEffect& se) { local->PropEffectComp()->PropSkillEffect(se, local); }

    // A lone flying spell on the simulated clock, fed by a record of our own.
    FlySpell& Flying(float speed, float distance, float dx, float dy) {
        engine::GameObject& go = engine::GameObject::Create("Spell");
        FlySpell& fs = go.AddComponent<FlySpell>();
        protoPB::SkillJsonStruct si;
        // The record takes a whole number here, so a fraction in speed is cut off: 20.5 would fly
        // at 20.
        si.set_flyspeed(static_cast<std::int32_t>(speed));
        si.set_flydistance(distance);
        fs.Init(Cast(protoPB::FlyFireBall, {9}, dx, dy), si);
        return fs;
    }

    AIPawn* Pawn(std::int32_t id, float x, float y) {
        protoPB::AIActionSpawnAI sa;
        sa.set_aipawnid(id);
        sa.set_aitype(1);
        sa.mutable_position()->set_x(x);
        sa.mutable_position()->set_y(y);
        return hub_->AIMng() ? dynamic_cast<AIPawn*>(hub_->AIMng()->SpawnAIPawn(sa)) : nullptr;
    }

    Role* local = nullptr;
};

TEST_F(SpellTest, HeadingFollowsTheDirectionXFirst) {
    // x decides whenever it is not zero: (1, 1) turns to 90 and (-0.5, 2) to 270 despite the
    // larger y. With x at zero, y picks 0 or 180, and a zero direction stays at 0.
    const struct {
        float x, y, angle;
    } cases[] = {{0, -1, 0}, {1, 1, 90}, {-0.5f, 2, 270}, {0, 1, 180}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        FlySpell& fs = Flying(20, 30, c.x, c.y);
        EXPECT_LT(engine::Angle(fs.transform().rotation(), engine::Euler(90, 0, c.angle)), 0.5f);
    }
}

// The distance counts the steps; the direction is kept as sent, so one of
// length 2 carries the spell twice as far.
TEST_F(SpellTest, FlightEndsOnItsDistanceAlongTheDirectionAsSent) {
    // At speed 20 a frame of 0.1 s covers 2, so 30 takes 15 frames whatever the direction's
    // length. A frame of 0.4 s covers 8; the fourth would reach 32 and is cut back to 30.
    const struct {
        float frame;
        float dx, dy;
        int framesToEnd;
        float endX, endZ;
    } cases[] = {{0.1f, 1, 0, 15, 30, 0},
                 {0.4f, 1, 0, 4, 30, 0},
                 {0.1f, 2, 0, 15, 60, 0},
                 {0.1f, 0, -0.5f, 15, 0, -15},
                 {0.1f, 1, 1, 15, 30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " " << c.dx << "," << c.dy);
        FlySpell& fs = Flying(20, 30, c.dx, c.dy);
        harness_.StepFrames(c.framesToEnd - 1, c.frame);
        EXPECT_TRUE(fs.Flying());
        // Goes two frames past the end, so a spell that overshot or flew on would miss the end
        // point.
        harness_.StepFrames(3, c.frame);
        EXPECT_FALSE(fs.Flying());
        EXPECT_NEAR(fs.transform().position().x, c.endX, 1e-3f);
        EXPECT_NEAR(fs.transform().position().z, c.endZ, 1e-3f);
        EXPECT_EQ(fs.transform().position().y, FlySpell::kFlyHeight);
        engine::Object::Destroy(fs.gameObject());
    }
}

// A zero direction does not move; one off the number line, or too long for
// it, leaves the spell at a point the match can still use.
TEST_F(SpellTest, ABadOrZeroDirectionKeepsTheSpellWhereItWasCastAndABadPointMakesNone) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 3e38 is a finite float, so no warning is due, but multiplied by the distance of 30 it
    // overflows; the spell must still be at a finite point afterwards.
    const struct {
        float dx, dy;
        bool warned;
    } cases[] = {{0, 0, false}, {nan, 0, true}, {1, inf, true}, {-inf, nan, true}, {3e38f, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        engine::LogCapture log;
        FlySpell& fs = Flying(20, 30, c.dx, c.dy);
        harness_.StepFrames(20, 0.1f);
        const engine::Vector3 at = fs.transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
        // NaN differs from everything, so a NaN dx enters this branch too; the 3e38 case is
        // checked for finiteness alone.
        if (c.dx != 3e38f) {
            EXPECT_EQ(at, engine::Vector3(0, FlySpell::kFlyHeight, 0));
        }
        EXPECT_EQ(log.ContainsFragment(engine::LogLevel::Warning, "not a number"), c.warned);
        engine::Object::Destroy(fs.gameObject());
    }
    // A cast point off the number line makes no spell at all.
    engine::LogCapture log;
    auto cast = Cast(protoPB::FlyFireBall, {7}, 1, 0);
    cast.set_x(nan);
    Use(cast);
    EXPECT_EQ(hub_->FlySpellMng()->GetSpell(7), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "flying spell skipped: its point is not a number"));
    Step();
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<FlySpell>().empty());
}

TEST_F(SpellTest, ASpeedOfZeroOrBelowDoesNotFly) {
    for (const float speed : {0.0f, -20.0f}) {
        SCOPED_TRACE(speed);
        FlySpell& fs = Flying(speed, 30, 1, 0);
        Step(10);
        EXPECT_EQ(fs.transform().position(), engine::Vector3(0, FlySpell::kFlyHeight, 0));
    }
}

TEST_F(SpellTest, AFireballFliesAndItsExplosionHitsOnlyKnownPawns) {
    AIPawn* pawn = Pawn(101, 40, 0);
    ASSERT_NE(pawn, nullptr);
    Use(Cast(protoPB::FlyFireBall, {7}, 1, 0));
    FlySpell* fs = hub_->FlySpellMng()->GetSpell(7);
    ASSERT_NE(fs, nullptr);
    Step(10);
    EXPECT_GT(fs->transform().position().x, 5.0f);
    protoPB::GEFlySpellExplosion boom;
    boom.set_actorid(7);
    boom.set_x(40);
    boom.set_y(0);
    // The unknown id comes first, so it has to be skipped without ending the list before 101 is
    // hit.
    boom.add_targets(999);
    boom.add_targets(101);
    Event(protoPB::Evt_FlySpellExplosion, boom);
    EXPECT_EQ(hub_->FlySpellMng()->GetSpell(7), nullptr);
    EXPECT_EQ(pawn->GetRoleTopComp()->CurrentBlood(), 60 - 20);  // the shipped ghost's blood less the blast
    Step();
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<FlySpell>().empty());
}

TEST_F(SpellTest, RefusedAndFailedFlyingSpellsDoNotStay) {
    Use(Cast(protoPB::FlyFireBall, {7}, 1, 0));
    FlySpell* first = hub_->FlySpellMng()->GetSpell(7);
    {
        engine::LogCapture log;
        // Three casts to be refused: a taken id, two targets and no target. The first spell keeps
        // id 7, whereas a ground spell cast again under its id replaces the old one.
        Use(Cast(protoPB::FlyFireBall, {7}, -1, 0));
        Use(Cast(protoPB::FlyFireBall, {8, 9}, 1, 0));
        Use(Cast(protoPB::FlyFireBall, {}, 1, 0));
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "fs != null && se.TargetId.Count == 1:"));
    }
    Step();
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<FlySpell>().size(), 1u);
    EXPECT_EQ(hub_->FlySpellMng()->GetSpell(7), first);
}

TEST_F(SpellTest, GroundSpellsReplaceEndOnTheirEventsAndExplodeOnce) {
    Use(Cast(protoPB::SwordTactics, {}, 0, 1, 5));
    ColliderSpell* first = hub_->ColliderSpellMng()->GetSpell(5);
    ASSERT_NE(first, nullptr);
    // The raw pointer cannot be used once the second cast has replaced the spell; the handle can
    // still tell that it is gone.
    engine::Handle<ColliderSpell> old(first);
    Use(Cast(protoPB::SwordTactics, {}, 0, 1, 5));
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<ColliderSpell>().size(), 1u);

    // A flying-spell prop names no ground spell: nothing happens.
    protoPB::GEDestroySpell wrong;
    wrong.set_proptype(protoPB::FlyFireBall);
    wrong.set_spellid(5);
    Event(protoPB::Evt_DestroySpell, wrong);
    EXPECT_NE(hub_->ColliderSpellMng()->GetSpell(5), nullptr);

    protoPB::GEDestroySpell end;
    end.set_proptype(protoPB::SwordTactics);
    end.set_spellid(5);
    Event(protoPB::Evt_DestroySpell, end);
    EXPECT_EQ(hub_->ColliderSpellMng()->GetSpell(5), nullptr);
    Step();
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<ColliderSpell>().empty());
}

TEST_F(SpellTest, AnExplosionOfAnUnknownSpellLeavesGroundSpells) {
    Use(Cast(protoPB::SwordTactics, {}, 0, 1, 6));
    protoPB::GEFlySpellExplosion boom;
    boom.set_actorid(44);
    boom.add_colliderspells(6);
    // The same event is sent twice. With no spell 44 in flight, ground spell 6 survives; once 44
    // has been cast, the event ends it.
    Event(protoPB::Evt_FlySpellExplosion, boom);
    EXPECT_NE(hub_->ColliderSpellMng()->GetSpell(6), nullptr);
    Use(Cast(protoPB::FlyFireBall, {44}, 1, 0));
    Event(protoPB::Evt_FlySpellExplosion, boom);
    EXPECT_EQ(hub_->ColliderSpellMng()->GetSpell(6), nullptr);
}

}  // namespace
