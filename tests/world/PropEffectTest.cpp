/*
 * Runs prop uses through PropEffectComponent and BufferComponent and checks blood, effect copies,
 * things laid on the map, walking speed and stealth. Record describes a prop's effect, UseTable
 * puts it into the global table, and Use builds the server's result that sets it off; the
 * component then finds the record by the prop's type. The table therefore has to be in place
 * before the use. BufferTest adds its own records on top of the same three-player match.
 */
#include <optional>
#include <string>
#include <vector>

#include "data/PropConfig.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Renderer.h"
#include "tests/world/MatchTestSupport.h"
#include "world/effects/BufferComponent.h"
#include "world/effects/ParticleEffect.h"
#include "world/effects/PropEffectComponent.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/props/MapPropComp.h"
#include "world/props/Prop.h"
#include "world/triggers/PropTrigger.h"
#include "world/triggers/TriggerManager.h"

using namespace matchtest;
namespace pb = protoPB;

namespace {

// Fields not set here keep their defaults, and the tests add the ones they need, such as an effect
// name or a delay. The prop type serves as the skill id as well.
pb::SkillJsonStruct Record(pb::EPropType type, pb::EPropEffect effect, std::int32_t value) {
    pb::SkillJsonStruct r;
    r.set_skillid(type);
    r.set_proptype(type);
    r.set_effecttype(effect);
    r.set_effectparamvalue(value);
    return r;
}

// What the ids mean depends on the effect: an attack reads them as roles to hit, while a drop or
// trap takes the first as the id of the thing it lays. The message's y becomes the world's z.
pb::SkillEffect Use(pb::EPropType type, std::vector<std::int32_t> targets = {}, float x = 0, float y = 0) {
    pb::SkillEffect se;
    se.set_error(pb::SE_NoneErr);
    se.set_proptype(type);
    for (auto t : targets) se.add_targetid(t);
    se.set_x(x);
    se.set_y(y);
    return se;
}

// Ann (1) is the local player at the origin, Bob (2) and Cy (3) stand by.
class PropEffectTest : public MatchTest {
  protected:
    void SetUp() override {
        hub = &EnterMatch("GameScene", 1);
        MapReply({RoleRecord(1, "ann", 0, 0, 50), RoleRecord(2, "bob", 20, 0, 50),
                  RoleRecord(3, "cy", -20, 0, 50)});
        Step();
        ann = hub->GetRole(1);
        bob = hub->GetRole(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(ann, nullptr);
        ASSERT_NE(bob, nullptr);
    }

    // The shipped table with these records in place of the shipped ones of their types.
    static void UseTable(const std::vector<pb::SkillJsonStruct>& records) {
        pb::SkillJsonArray all;
        for (const auto& [type, r] : Global::Instance().PropCfg.AllProps()) {
            // A shipped record is carried over unless one of the given records has its type. A
            // test that passes a sword alone still finds the shipped records of the other props.
            bool replaced = false;
            for (const auto& own : records) replaced |= own.proptype() == type;
            if (!replaced) *all.add_itemlist() = *r;
        }
        for (const auto& own : records) *all.add_itemlist() = own;
        const std::string bytes = all.SerializeAsString();
        // The lambda owns a copy of the bytes, so it can be called after this function has
        // returned. The shipped records were copied into the bytes beforehand, because this
        // assignment replaces the table they were read from.
        Global::Instance().PropCfg = PropConfig([bytes](std::string_view path) -> std::optional<std::string> {
            if (path == PropConfig::assetPath) return bytes;
            return std::nullopt;
        });
    }

    // -1 marks a pawn without a RoleTop and cannot be mistaken for having no blood left.
    static int Blood(const Pawn& p) { return p.GetRoleTopComp() ? p.GetRoleTopComp()->CurrentBlood() : -1; }
    // The effect copies named `name` under `parent` (or anywhere for null).
    static int Effects(const std::string& name, const Pawn* parent = nullptr) {
        int n = 0;
        for (ParticleEffect* e : engine::GameObject::FindObjectsOfType<ParticleEffect>()) {
            if (e->gameObject().name() != name) continue;
            // Only direct children count, so a copy attached deeper below the pawn is not found
            // this way.
            const engine::Transform* up = e->transform().parent();
            if (parent == nullptr || (up != nullptr && up == &parent->transform())) ++n;
        }
        return n;
    }
    // This is the mask of the local player's screen; another player's stealth must not switch it
    // on.
    bool MaskShown() const {
        GameMainUI* ui = hub->MainSceneUI();
        return ui != nullptr && ui->cameraMask.Get() != nullptr && ui->cameraMask.Get()->activeSelf();
    }
    PropEffectComponent& Effect(Pawn& p) { return *p.PropEffectComp(); }

    GameScene* hub = nullptr;
    Role* ann = nullptr;
    Role* bob = nullptr;
};

TEST_F(PropEffectTest, EveryPawnCarriesBothComponents) {
    EXPECT_NE(ann->PropEffectComp(), nullptr);
    EXPECT_NE(ann->BufferComp(), nullptr);
    EXPECT_NE(bob->PropEffectComp(), nullptr);
    EXPECT_NE(bob->BufferComp(), nullptr);
}

TEST_F(PropEffectTest, AnAttackSkipsAnUnknownFirstTargetAndHitsTheNext) {
    // The record has both a hit effect, shown on each hit, and a lasting one, held once per prop
    // type on the target. Parent Target puts the hit effect under the pawn that was struck.
    auto sword = Record(pb::Sword, pb::PeAttack, -10);
    sword.set_effectanime("SwordHit");
    sword.set_dureffectanime("ThunderCloud");
    sword.set_parent(pb::Target);
    UseTable({sword});
    engine::LogCapture log;
    Effect(*ann).PropSkillEffect(Use(pb::Sword, {99, 2}), ann);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Role is null"));
    // Id 99 belongs to no role and is logged, and the loop goes on to Bob: 50 - 10 = 40. The
    // second hit brings him to 30.
    EXPECT_EQ(Blood(*bob), 40);
    EXPECT_EQ(Effects("SwordHit", bob), 1);
    EXPECT_TRUE(Effect(*bob).HasEffectAnime(pb::Sword));
    // A second hit leaves one lasting effect.
    Effect(*ann).PropSkillEffect(Use(pb::Sword, {2}), ann);
    EXPECT_EQ(Effects("ThunderCloud", bob), 1);
    EXPECT_EQ(Blood(*bob), 30);
}

TEST_F(PropEffectTest, EachEffectPathWithAnUnknownFirstTargetFailsSoftly) {
    auto drop = Record(pb::FuYellowTushi, pb::PeDrop, 0);
    auto trap = Record(pb::FuYellowFire, pb::PeDrop, -30);
    // Drop and trap share the effect type PeDrop. This flag sends the second one to the trigger
    // manager instead of the prop map.
    trap.set_istrigger(true);
    auto buffer = Record(pb::Shoes, pb::PeBuffer, 20);
    buffer.set_effectparam("RfSpeed");
    auto fly = Record(pb::FlyFireBall, pb::PeFlySpell, -20);
    auto spell = Record(pb::SwordTactics, pb::PeSpawnAttack, -15);
    UseTable({drop, trap, buffer, fly, spell});
    // Each of these uses ends in a single log line to look for. The experience ball is not among
    // the replaced records, so its shipped one is used, and having no effect is reported as
    // information rather than an error.
    const struct {
        const char* name;
        pb::SkillEffect se;
        engine::LogLevel level;
        const char* line;
    } cases[] = {
        {"fly spell without template", Use(pb::FlyFireBall, {99}), engine::LogLevel::Error,
         "fs != null && se.TargetId.Count == 1:1"},
        {"ground spell without id", Use(pb::SwordTactics, {99}), engine::LogLevel::Error,
         "spawn collider attack dont has actor id"},
        {"experience ball", Use(pb::ExpBall, {99}), engine::LogLevel::Info,
         "no prop effect for PeNone: ExpBall"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        Effect(*ann).PropSkillEffect(c.se, ann);
        EXPECT_TRUE(log.Contains(c.level, c.line)) << c.name;
    }
    // The drop lies on the map under the id the server gave it, 6 above the ground.
    Effect(*ann).PropSkillEffect(Use(pb::FuYellowTushi, {99, 2}, 30, 40), ann);
    // The first id, 99, is no unknown target here but the id the dropped prop is filed under. The
    // use's point (30, 40) becomes x = 30 and z = 40.
    engine::GameObject* dropped = hub->PropMap()->GetProp(99);
    ASSERT_NE(dropped, nullptr);
    EXPECT_FLOAT_EQ(dropped->transform().position().y, 6.0f);
    EXPECT_FLOAT_EQ(dropped->transform().position().z, 40.0f);
    engine::GameObject* root = hub->PropPointTargetRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(dropped->transform().parent(), &root->transform());
    const auto* prop = dropped->GetComponent<Prop>();
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(prop->FromRoleBag());
    // A trap lies flat in the trap root under its id, laid by the user.
    Effect(*ann).PropSkillEffect(Use(pb::FuYellowFire, {97}, 30, 40), ann);
    PropTrigger* laid = hub->SceneTriggerMng()->GetPropTrigger(97);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->OpRoleID, ann->TargetID);
    EXPECT_EQ(laid->transform().parent(), &hub->PropTriggerRoot.Get()->transform());
    // The trap lies at height 0, where the ordinary drop above is put at 6.
    EXPECT_FLOAT_EQ(laid->transform().position().y, 0.0f);
    // The buffer goes on the user whatever the targets.
    Effect(*ann).PropSkillEffect(Use(pb::Shoes, {99}), ann);
    // A buffer ignores the target list, so the unknown id 99 neither stops it nor logs a failure
    // to find a role.
    EXPECT_EQ(ann->BufferComp()->ActiveProp(), pb::Shoes);
    EXPECT_EQ(bob->BufferComp()->ActiveProp(), pb::PropNone);
    // A refused use and an unknown user change nothing.
    auto refused = Use(pb::FuYellowTushi, {98});
    refused.set_error(3);
    Effect(*ann).PropSkillEffect(refused, ann);
    EXPECT_EQ(hub->PropMap()->GetProp(98), nullptr);
    Effect(*ann).PropSkillEffect(Use(pb::Shoes), nullptr);
    EXPECT_EQ(Effect(*ann).HasEffectAnime(pb::Shoes), false);
}

// Until the server reports the check, it is not known who is hit, so an effect meant for the
// target or its position is not shown. One tied to the user hangs under the user, and one at the
// origin stands without a parent. Blood and the lasting cloud wait for the check in all four
// cases.
TEST_F(PropEffectTest, ADelayedAttackShowsItsEffectOnlyAtTheUserThenActsWhenChecked) {
    const struct {
        pb::ETransformParentType parent;
        int atUser;  // effect copies under the user
        int loose;   // effect copies without a parent
    } cases[] = {{pb::Owner, 1, 0}, {pb::Origin, 0, 1}, {pb::Target, 0, 0}, {pb::TargetPosition, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(pb::ETransformParentType_Name(c.parent));
        auto thunder = Record(pb::FuYellowThunder, pb::PeAttack, -25);
        thunder.set_delaychecktargettime(1000);
        thunder.set_effectanime("ThunderEffect");
        thunder.set_dureffectanime("ThunderCloud");
        thunder.set_durendeffectparamvalue(-5);
        thunder.set_parent(c.parent);
        UseTable({thunder});
        // A case takes 25 at the check and 5 at the end. Without the reset the second would start
        // from 20, less than the 30 it has to lose.
        bob->GetRoleTopComp()->SetBlood(50);
        const int before = Blood(*bob);
        Effect(*ann).PropSkillEffect(Use(pb::FuYellowThunder, {2}), ann);
        EXPECT_EQ(Effects("ThunderEffect", ann), c.atUser);
        EXPECT_EQ(Effects("ThunderEffect") - Effects("ThunderEffect", ann), c.loose);
        EXPECT_EQ(Blood(*bob), before);
        EXPECT_FALSE(Effect(*bob).HasEffectAnime(pb::FuYellowThunder));
        // The check reports: the blood changes and the cloud gathers, which the end takes off.
        Effect(*ann).DelayCheckTargetDone(Use(pb::FuYellowThunder, {99, 2}));
        // The check carries {99, 2}: the unknown id is passed over and Bob still loses 25.
        EXPECT_EQ(Blood(*bob), before - 25);
        EXPECT_TRUE(Effect(*bob).HasEffectAnime(pb::FuYellowThunder));
        bob->BeDelayAttackDone(pb::FuYellowThunder);
        // The end adds the record's closing value: 25 + 5 = 30 lost in all, so 50 becomes 20.
        EXPECT_EQ(Blood(*bob), before - 30);
        EXPECT_FALSE(Effect(*bob).HasEffectAnime(pb::FuYellowThunder));
        // Gives the one-shot effect and the removed cloud time to disappear. It also leaves no
        // copies behind for the next case to count.
        harness_.StepSeconds(1.0f, kFrame);
        EXPECT_EQ(Effects("ThunderCloud"), 0);
        EXPECT_EQ(Effects("ThunderEffect"), 0);
    }
}

// The lasting effect is remembered per prop type, and a type that is still remembered gets no
// second copy. If the entry outlived an effect that ended by itself, later hits would show
// nothing.
TEST_F(PropEffectTest, ALastingEffectThatEndedByItselfNoLongerBlocksItsType) {
    auto palm = Record(pb::XuanMingZhang, pb::PeAttack, -1);
    palm.set_dureffectanime("ColdPalm");  // a one-shot used as a lasting effect
    UseTable({palm});
    Effect(*ann).PropSkillEffect(Use(pb::XuanMingZhang, {2}), ann);
    EXPECT_TRUE(Effect(*bob).HasEffectAnime(pb::XuanMingZhang));
    harness_.StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(Effect(*bob).HasEffectAnime(pb::XuanMingZhang));
    Effect(*ann).PropSkillEffect(Use(pb::XuanMingZhang, {2}), ann);
    EXPECT_TRUE(Effect(*bob).HasEffectAnime(pb::XuanMingZhang));
    Effect(*bob).RemoveEffectAnime(pb::XuanMingZhang);
    // Removing an effect that is already gone has to do nothing, since an end may come after the
    // effect has been cleared.
    Effect(*bob).RemoveEffectAnime(pb::XuanMingZhang);
    EXPECT_FALSE(Effect(*bob).HasEffectAnime(pb::XuanMingZhang));
}

TEST_F(PropEffectTest, AMissingEffectTemplateIsLoggedAndTheBloodStillChanges) {
    auto palm = Record(pb::XuanMingZhang, pb::PeAttack, -7);
    palm.set_effectanime("NoSuchEffect");
    palm.set_parent(pb::Target);
    UseTable({palm});
    engine::LogCapture log;
    Effect(*ann).PropSkillEffect(Use(pb::XuanMingZhang, {2}), ann);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cant find effect prefab :NoSuchEffect"));
    // The missing template costs the picture but not the hit: 50 - 7 = 43.
    EXPECT_EQ(Blood(*bob), 43);
}

// Through the match's events, with the shipped thunder talisman: the check
// hurts and gathers the cloud, the attack's end strikes and clears it.
TEST_F(PropEffectTest, ADelayedAttackThroughTheEventsLeavesItsCloudUntilItsEnd) {
    // The role id means something different in the two events: in the check it is the user, Ann,
    // with the target inside the effect, while in the end it is the struck role, Bob.
    pb::GEDelayCheckTargetDone check;
    check.set_roleid(1);
    *check.mutable_skeffect() = Use(pb::FuYellowThunder, {2});
    Event(pb::Evt_DelayCheckTarget, check);
    // No table is put in here, so this 25 and the 0 after the end depend on the shipped record.
    // Changing that record's values changes these numbers.
    EXPECT_EQ(Blood(*bob), 25);
    EXPECT_TRUE(Effect(*bob).HasEffectAnime(pb::FuYellowThunder));
    pb::GEDelayAttackDone done;
    done.set_roleid(2);
    done.set_proptype(pb::FuYellowThunder);
    Event(pb::Evt_DelayAttack, done);
    EXPECT_EQ(Blood(*bob), 0);
    EXPECT_FALSE(Effect(*bob).HasEffectAnime(pb::FuYellowThunder));
}

// Each record has a value applied at the start and one applied at the end, and effectparam names
// the field it acts on. Pawns walk at 50, so the shoes give 50 + 20 = 70 and their end brings back
// 50.
class BufferTest : public PropEffectTest {
  protected:
    void SetUp() override {
        // The base has to run first, as it enters the match and fills in the role pointers.
        PropEffectTest::SetUp();
        auto shoes = Record(pb::Shoes, pb::PeBuffer, 20);
        shoes.set_effectparam("RfSpeed");
        shoes.set_durendeffectparamvalue(-20);
        auto ball = Record(pb::StealthBall, pb::PeBuffer, 20);
        ball.set_effectparam("RfAlpha");
        ball.set_durendeffectparamvalue(0);
        auto slow = Record(pb::SkeletonHand, pb::PeBuffer, -80);
        slow.set_effectparam("RfSpeed");
        slow.set_durendeffectparamvalue(80);
        UseTable({shoes, ball, slow});
    }
    float Speed(const Role& r) const { return r.GetMoveComp() ? r.GetMoveComp()->MoveSpeed() : -1.0f; }
};

// A pawn has one buffer at a time. Setting the shoes has to undo the stealth before the speed is
// raised; otherwise the mask would stay on with no buffer left to take it off.
TEST_F(BufferTest, ANewBufferEndsTheStealthFirstThenSpeedsUp) {
    BufferComponent& buffer = *ann->BufferComp();
    buffer.SetBuffer(pb::StealthBall);
    EXPECT_TRUE(MaskShown());
    buffer.SetBuffer(pb::Shoes);
    EXPECT_FALSE(MaskShown());
    EXPECT_FLOAT_EQ(Speed(*ann), 70.0f);
    EXPECT_EQ(buffer.ActiveProp(), pb::Shoes);
    EXPECT_EQ(buffer.EffectField(), pb::RfSpeed);
}

TEST_F(BufferTest, AMismatchedEndLeavesTheBufferAndASecondEndDoesNothing) {
    BufferComponent& buffer = *ann->BufferComp();
    buffer.SetBuffer(pb::Shoes);
    engine::LogCapture log;
    // An end that names another prop than the active one must not take the shoes off, so the speed
    // stays at 70 and the mismatch is logged.
    buffer.BufferDone(pb::StealthBall);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "buffer end for StealthBall ignored: Shoes is active"));
    EXPECT_FLOAT_EQ(Speed(*ann), 70.0f);
    buffer.BufferDone(pb::Shoes);
    EXPECT_FLOAT_EQ(Speed(*ann), 50.0f);
    EXPECT_EQ(buffer.EffectField(), pb::RfNone);
    // With no buffer active the end is ignored. Applying the -20 a second time would leave the
    // pawn at 30.
    buffer.BufferDone(pb::Shoes);
    EXPECT_FLOAT_EQ(Speed(*ann), 50.0f);
}

// The slow's -80 stops a pawn of speed 50; its +80 end gives back only the 50
// it took, whether the server ends it or the next buffer does.
TEST_F(BufferTest, WalkingSpeedNeverGoesBelowStandingStillAndTheEndRestoresIt) {
    const struct {
        pb::EPropType next;  // PropNone: the server's end
        float after;
    } cases[] = {{pb::PropNone, 50.0f}, {pb::Shoes, 70.0f}, {pb::StealthBall, 50.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(pb::EPropType_Name(c.next));
        BufferComponent& buffer = *ann->BufferComp();
        buffer.SetBuffer(pb::SkeletonHand);
        EXPECT_FLOAT_EQ(Speed(*ann), 0.0f);
        if (c.next == pb::PropNone) {
            buffer.BufferDone(pb::SkeletonHand);
        } else {
            buffer.SetBuffer(c.next);
        }
        // The old buffer's end comes before the new one's start. With the shoes that is 0 + 50 +
        // 20 = 70; handing back the full 80 would give 100.
        EXPECT_FLOAT_EQ(Speed(*ann), c.after);
        // Ends the follow-up buffer, so the next case starts from 50 again in the same match.
        // After the server's end nothing is active, and this call changes nothing.
        buffer.BufferDone(c.next);
        EXPECT_FLOAT_EQ(Speed(*ann), 50.0f);
    }
}

// Zones are counted, and the buffer hides the pawn on its own account. The pawn shows again only
// when the count is down to zero and no stealth buffer is active, so the order in which the two
// end does not matter.
TEST_F(BufferTest, StealthLastsWhileAZoneOrTheBufferHidesThePawn) {
    BufferComponent& mine = *ann->BufferComp();
    mine.Stealth(1);  // into a zone
    EXPECT_TRUE(MaskShown());
    mine.SetBuffer(pb::StealthBall);
    mine.Stealth(0);  // out of the zone; the buffer still hides
    EXPECT_TRUE(MaskShown());
    mine.BufferDone(pb::StealthBall);
    EXPECT_FALSE(MaskShown());
    // Two zones, one left: still hidden.
    BufferComponent& theirs = *bob->BufferComp();
    // A hidden pawn's body object is switched off. For Bob this is the thing to look at, since the
    // mask belongs to the local player.
    engine::Renderer* mesh = bob->defaultMesh.Get();
    ASSERT_NE(mesh, nullptr);
    engine::GameObject* body = &mesh->gameObject();
    theirs.Stealth(1);
    theirs.Stealth(1);
    theirs.Stealth(0);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(MaskShown());  // another player's stealth is not ours
    theirs.Stealth(0);
    EXPECT_TRUE(body->activeSelf());
    // Leaving more zones than entered does not count below none.
    theirs.Stealth(0);
    // Had the extra leave taken the count to -1, this entry would bring it to 0 and Bob would stay
    // visible inside a zone.
    theirs.Stealth(1);
    EXPECT_FALSE(body->activeSelf());
}

}  // namespace
