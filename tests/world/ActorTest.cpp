/*
 * Plays a small match in the test harness and checks what a role does with its hand, its bag, its
 * life and its animation clips. Enter builds the match and returns the local role. Each role test
 * then acts on it directly or delivers an operate packet, and steps frames where the result
 * depends on a clip or on per-frame work. Results are read back from the role, the profile, the
 * HUD, the log or the requests sent. Many checks come in pairs around a step, so the number of
 * frames between them is part of what is tested.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Renderer.h"
#include "tests/world/MatchTestSupport.h"
#include "world/actors/AttackBeHaviour.h"
#include "world/actors/OperationComponent.h"
#include "world/actors/RoleWalkSoundComp.h"
#include "world/actors/Target.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/Prop2dItem.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/RoleTop.h"
#include "world/props/BagComponent.h"
#include "world/props/HandPropManager.h"
#include "world/props/HandPropSword.h"

using namespace matchtest;

namespace {

// The id is the text between the first and second hyphen and has to be a number from end to end.
// "Box-7-left" gives 7 because "left" is a third part, while "12a" fails as a whole instead of
// giving 12. In "Plate--5" the second part is empty, so the result is no id, not -5. 99999999999
// is above 2147483647, the largest 32-bit value, and is refused too. Zero is a real id, which is
// why absence is nullopt and not 0.
TEST(TargetIdTest, TheIdIsTheWholeDecimalSecondPartOfTheName) {
    const struct {
        const char* name;
        std::optional<std::int32_t> id;
    } cases[] = {{"Plate-12", 12},
                 {"Box-7-left", 7},
                 {"Role", std::nullopt},
                 {"Plate-", std::nullopt},
                 {"Plate-a", std::nullopt},
                 {"Plate-12a", std::nullopt},
                 {"Plate--5", std::nullopt},
                 {"Plate-99999999999", std::nullopt},
                 {"Gate-0", 0}};
    for (const auto& c : cases) EXPECT_EQ(Target::IdFromName(c.name), c.id) << c.name;
}

class ActorTest : public MatchTest {
  protected:
    // The order matters: the profile is stored before the match is entered, then the map reply
    // brings the roles, and one step runs before the local role is read. Role 1 is the local
    // player, so a custom list needs a record with that id. The bag tests count on the stored
    // profile holding two ZhiXueCao and no other prop.
    Role& Enter(std::vector<protoPB::RoleInfoInRoom> roles = {RoleRecord(1, "ann", 0, 0)}) {
        StoreHerbProfile();
        GameScene& hub = EnterMatch("GameScene", 1);
        MapReply(roles);
        Step();
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_NE(hub.LocalRole(), nullptr);
        return *hub.LocalRole();
    }
    // The blade component of the model in the hand, or null.
    static HandPropSword* SwordInHand(const Role& r) {
        // The result is looked up anew on each call, and a swap destroys the model, so a pointer
        // from here must not be used after the hand has changed.
        engine::GameObject* model = r.HandPropMng() ? r.HandPropMng()->GetCurrentHandProp() : nullptr;
        return model ? model->GetComponent<HandPropSword>() : nullptr;
    }
    // An empty string means an empty hand. The role must have its HandPropManager, which is used
    // here without a null check.
    static std::string InHand(const Role& r) {
        const engine::GameObject* model = r.HandPropMng()->GetCurrentHandProp();
        return model ? model->name() : "";
    }
};

// Two separate moments of the attack clip are checked: the trail hides at 0.7 of its length, about
// 0.42 s into the 0.6 s clip, and the swap happens when the clip ends. Checking between the two
// shows that hiding the trail does not bring the new model early.
TEST_F(ActorTest, AHandSwapDuringTheAttackWaitsForTheClipsEndAndShowsTheLastChoice) {
    Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
    EXPECT_EQ(InHand(me), "sword");
    HandPropSword* sword = SwordInHand(me);
    ASSERT_NE(sword, nullptr);
    Step();
    EXPECT_FALSE(sword->TrailShown());
    me.AnimeState()->SetState(ERoleAnimeState::Attack);
    Step();
    EXPECT_TRUE(sword->TrailShown());
    // Two choices in one attack: the second replaces the first, so LongSword is not expected at
    // any later point.
    me.OpComp()->ShowPropInHand(protoPB::LongSword);
    me.OpComp()->ShowPropInHand(protoPB::TuLongDao);
    Step();
    EXPECT_EQ(InHand(me), "sword");
    harness_.StepSeconds(0.4f, kFrame);  // past 0.7 of the 0.6 s clip
    EXPECT_FALSE(sword->TrailShown());
    EXPECT_EQ(InHand(me), "sword");
    // Together with the 0.4 s before, this makes 0.8 s, past the clip's end at 0.6 s, so both the
    // swap and the return to Idle are due.
    harness_.StepSeconds(0.4f, kFrame);
    EXPECT_EQ(InHand(me), "tulongdao");
    EXPECT_EQ(me.AnimeState()->CurState(), ERoleAnimeState::Idle);
    // Outside an attack the model changes at once; a prop without a model empties the hand.
    me.OpComp()->ShowPropInHand(protoPB::FireBrand);
    // No step lies between the call and this check, which is what proves the change is immediate.
    EXPECT_EQ(InHand(me), "firebrand");
    me.OpComp()->ShowPropInHand(protoPB::ZhiXueCao);
    EXPECT_EQ(InHand(me), "");
}

// The same packet is delivered twice and only the role's state differs between the two, so the
// state alone decides whether the hand follows the echo. The frozen state is the one exercised
// here.
TEST_F(ActorTest, ADeadOrFrozenRoleKeepsItsHandOnASelectedPropEcho) {
    Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
    protoPB::OpSelectProp select;
    select.set_proptype(protoPB::LongSword);
    protoPB::OperatePackage op;
    op.set_optype(protoPB::SelectedProp);
    op.set_oprole(1);
    // The choice travels as serialized bytes inside the operate package, so it has to be complete
    // before it is packed.
    op.set_data(select.SerializeAsString());
    me.ActiveState().SetState(protoPB::Freeze);
    Deliver(protoPB::ReqOperate, Bytes(op));
    EXPECT_EQ(InHand(me), "sword");
    me.ActiveState().SetState(protoPB::Normal);
    Deliver(protoPB::ReqOperate, Bytes(op));
    EXPECT_EQ(InHand(me), "longsword");
}

// Guards against an entry left behind with a negative count. Taking 3 from 2 and keeping -1 would
// make the later pick-up of 1 read as 0; with the entry removed it reads 1.
TEST_F(ActorTest, TakingOutMoreThanHeldRemovesTheEntrySoALaterPickUpCounts) {
    Role& me = Enter();
    BagComponent& bag = *me.BagComp();
    ASSERT_TRUE(bag.HasProp(protoPB::ZhiXueCao));
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao)->Count, 2);
    bag.TakeOut(protoPB::ZhiXueCao, 3);
    EXPECT_FALSE(bag.HasProp(protoPB::ZhiXueCao));
    // The profile has to follow the bag: its one entry goes as well.
    EXPECT_EQ(Global::Instance().RoleInfo->Props().Size(), 0u);
    bag.Add(protoPB::ZhiXueCao, 1);
    EXPECT_TRUE(bag.HasProp(protoPB::ZhiXueCao));
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao)->Count, 1);
    bag.TakeOut(protoPB::Sword, 1);  // not held: nothing
    EXPECT_EQ(bag.Find(protoPB::Sword), nullptr);
}

// The herb count goes from 2 to 1 to 0. At 1 the bag, the profile and the prop bar must agree on
// the new count and the sword stays in the hand; at 0 the entry is gone from all three and the
// hand is empty, although the hand held a sword and not the herb.
TEST_F(ActorTest, APropUsedDownToExactlyZeroLeavesTheBagTheProfileThePropBarAndTheHand) {
    Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
    BagComponent& bag = *me.BagComp();
    const auto& profile = *Global::Instance().RoleInfo;
    GameMainUI* hud = me.MainScene()->MainSceneUI();
    ASSERT_NE(hud, nullptr);
    PropScrollView* bar = hud->propView.Get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Cell(protoPB::ZhiXueCao), nullptr);
    bag.TakeOut(protoPB::ZhiXueCao, 1);
    // The cell is fetched again after the change, so the test does not depend on whether the bar
    // keeps or rebuilds its cells.
    const Prop2dItem* cell = bar->Cell(protoPB::ZhiXueCao);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->count, 1);
    ASSERT_TRUE(bag.HasProp(protoPB::ZhiXueCao));
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao)->Count, 1);
    const protoPB::PropItem* kept = profile.Props().Find(protoPB::ZhiXueCao);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->count(), 1);
    EXPECT_EQ(InHand(me), "sword");
    bag.TakeOut(protoPB::ZhiXueCao, 1);
    EXPECT_FALSE(bag.HasProp(protoPB::ZhiXueCao));
    EXPECT_EQ(bag.Find(protoPB::ZhiXueCao), nullptr);
    EXPECT_EQ(profile.Props().Find(protoPB::ZhiXueCao), nullptr);
    EXPECT_EQ(bar->Cell(protoPB::ZhiXueCao), nullptr);
    EXPECT_EQ(InHand(me), "");  // the last of any prop empties the hand
    // Takes out the requests sent so far, so that the check below sees only what UseProp adds.
    Sent(protoPB::ReqOperate);
    me.UseProp(protoPB::ZhiXueCao);
    EXPECT_TRUE(Sent(protoPB::ReqOperate).empty());
}

// Two conditions are tested one at a time: first a prop that is not held by a role in the normal
// state, then a held prop while frozen. The third call meets both conditions and is the only one
// that may send.
TEST_F(ActorTest, UsingAPropSendsOnlyWhenAliveAndHeldWithTargetMinusOneWithoutAPick) {
    Role& me = Enter();
    Sent(protoPB::ReqOperate);
    me.UseProp(protoPB::Sword);  // not in the bag
    EXPECT_TRUE(Sent(protoPB::ReqOperate).empty());
    me.ActiveState().SetState(protoPB::Freeze);
    me.UseProp(protoPB::ZhiXueCao);
    EXPECT_TRUE(Sent(protoPB::ReqOperate).empty());
    me.ActiveState().SetState(protoPB::Normal);
    me.UseProp(protoPB::ZhiXueCao);
    const auto sent = Sent(protoPB::ReqOperate);
    // Exactly one request also shows that the refused calls were dropped and not kept back until
    // the role was normal again.
    ASSERT_EQ(sent.size(), 1u);
    protoPB::OperatePackage op;
    // The request is unpacked in two stages: the outer package gives the operation type, and its
    // data field holds the serialized OpUseProp.
    ASSERT_TRUE(op.ParseFromArray(sent[0].GetData().data(), static_cast<int>(sent[0].GetData().size())));
    EXPECT_EQ(op.optype(), protoPB::UseProp);
    protoPB::OpUseProp use;
    ASSERT_TRUE(use.ParseFromString(op.data()));
    EXPECT_EQ(use.proptype(), protoPB::ZhiXueCao);
    // No role was picked as a target, and -1 says so; 0 would read as a role id.
    EXPECT_EQ(use.targetrole(), -1);
}

// Death swaps what is visible and solid: the body is hidden, the collider is disabled and the
// ghost child appears, while the bar above the role stays on at 0.
TEST_F(ActorTest, ADeadRoleBecomesAGhostWithItsBarAtZeroAndReliveRestoresPlaceAndState) {
    Role& me = Enter();
    me.Dead();
    Step();
    EXPECT_EQ(me.ActiveState().GetState(), protoPB::Dead);
    engine::Transform* body = me.transform().Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->gameObject().activeSelf());
    auto* box = me.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());
    engine::Transform* ghost = me.transform().Find("ghost");
    ASSERT_NE(ghost, nullptr);
    // activeInHierarchy also needs the parents to be active, so this shows that the role's own
    // object was not switched off along with its body.
    EXPECT_TRUE(ghost->gameObject().activeInHierarchy());
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), 0);
    EXPECT_TRUE(me.GetRoleTopComp()->gameObject().activeSelf());
    EXPECT_FALSE(me.CanOp());
    // The arguments are the two map coordinates and the blood. The second coordinate ends up on
    // the world z axis, so 50 is read from z below and not from y.
    me.Relive(40, 50, 60);
    EXPECT_EQ(me.ActiveState().GetState(), protoPB::Normal);
    EXPECT_FLOAT_EQ(Pos(me).x, 40.0f);
    EXPECT_FLOAT_EQ(Pos(me).z, 50.0f);
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), 60);
}

TEST_F(ActorTest, ASecondDeathWhileDeadChangesNothingAndEveryDeathShowsOneGhost) {
    // Returns the number of active ghost children and the number of all ghost children. Comparing
    // with (1, 1) therefore catches a hidden leftover as well as a second visible ghost.
    const auto ghosts = [](const Role& r) {
        int shown = 0;
        int all = 0;
        for (int i = 0; i < r.transform().childCount(); ++i) {
            const engine::GameObject& child = r.transform().GetChild(i)->gameObject();
            if (child.name() != "ghost") continue;
            ++all;
            if (child.activeSelf()) ++shown;
        }
        return std::pair{shown, all};
    };
    Role& me = Enter({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 30, 0)});
    me.Dead();
    me.Dead();
    EXPECT_EQ(ghosts(me), std::pair(1, 1));
    // A revival between two deaths must not let ghosts pile up: after the next death there is
    // still one in total.
    me.Relive(0, 0, 60);
    me.Dead();
    EXPECT_EQ(ghosts(me), std::pair(1, 1));
    EXPECT_EQ(me.ActiveState().GetState(), protoPB::Dead);
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), 0);
    // Made dead by an effect entry first, the death event still buries it.
    Role* bob = engine::GameObject::FindObjectOfType<GameScene>()->GetOtherRole(2);
    ASSERT_NE(bob, nullptr);
    protoPB::EffectRes res;
    res.set_state(protoPB::Dead);
    res.set_x(0);
    res.set_y(0);
    // This sets the Dead state without the burial, so Dead() cannot take the state alone as proof
    // that the ghost is already there.
    bob->DoTriggerEffect(res);
    bob->Dead();
    EXPECT_EQ(ghosts(*bob), std::pair(1, 1));
}

// A hit starts a run of emission colours, red first and black last. A second hit during the run
// goes on from the current colour.
TEST_F(ActorTest, AHitFlashesSixTimesFromTheRunningColourAndEndsBlack) {
    Role& me = Enter();
    auto* mesh = me.defaultMesh.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->material().IsKeywordEnabled(engine::Material::kEmissionKeyword));
    // The amount is added to the blood, so damage is negative: -30 brings the bar to 50.
    me.BeAttacked(-30);
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), 50);
    EXPECT_EQ(mesh->material().GetColor(engine::Material::kEmissionColor), engine::Color(1, 0, 0, 1));
    harness_.StepSeconds(0.25f, kFrame);  // three colour changes
    EXPECT_EQ(me.FlashColorIndex(), 3);
    // A hit of 0 leaves the blood alone but still flashes. The colour is white, the one at index
    // 3; a restart from the beginning would show red.
    me.BeAttacked(0);
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), 50);
    EXPECT_EQ(mesh->material().GetColor(engine::Material::kEmissionColor), engine::Color(1, 1, 1, 1));
    harness_.StepSeconds(0.7f, kFrame);
    EXPECT_EQ(mesh->material().GetColor(engine::Material::kEmissionColor), engine::Color(0, 0, 0, 1));
}

// The animator flag, the clip and the walk sound are checked together because all of them hang on
// the one Move call. The steps give the animator frames to reach the Walk clip.
TEST_F(ActorTest, TheLocalRoleWalksWithAnimationAndSoundAndStopsBoth) {
    Role& me = Enter();
    auto* animator = me.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    me.Move(EDirection::Up);
    Step(3);
    EXPECT_TRUE(animator->GetBool("IsMove"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Walk");
    EXPECT_TRUE(me.WalkSoundComp->IsPlaying());
    me.Move(EDirection::Stop);
    Step(2);
    EXPECT_FALSE(animator->GetBool("IsMove"));
    EXPECT_FALSE(me.WalkSoundComp->IsPlaying());
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class MissingRecordTest : public ActorTest {};

// The bag accepts a prop type that has no record, so UseProp gets past its held check and reaches
// the record lookup. That lookup must end in a log line, with no request sent and no blood lost.
TEST_F(MissingRecordTest, APropWithoutARecordIsLoggedNotDereferenced) {
    Role& me = Enter();
    const auto unknown = static_cast<protoPB::EPropType>(999);
    me.BagComp()->Add(unknown, 1);
    Sent(protoPB::ReqOperate);
    // Capture begins after the prop was added, so the two errors counted at the end belong to
    // UseProp and BeDelayAttackDone.
    engine::LogCapture log;
    me.UseProp(unknown);
    EXPECT_TRUE(Sent(protoPB::ReqOperate).empty());
    const int blood = me.GetRoleTopComp()->CurrentBlood();
    me.BeDelayAttackDone(unknown);
    EXPECT_EQ(me.GetRoleTopComp()->CurrentBlood(), blood);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace

namespace {

class ClipTest : public ActorTest {};

// An ended clip goes on updating while the animator blends out of it. A state set in that window
// is overwritten with Idle by the next update, so a caller cannot count on it.
TEST_F(ClipTest, AnOperateSetWhileTheEndedClipStillUpdatesIsForcedBackToIdle) {
    Role& me = Enter();
    auto* animator = me.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    me.PlayOperateAnime();
    Step();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Operate");
    // The stop has to fall between the clip's end at 0.5 s and the end of the blend at about 0.6
    // s. The transition check below fails the test if the timing leaves that window.
    harness_.StepSeconds(0.52f, kFrame);  // the 0.5 s clip ends; 0.1 s transition out
    EXPECT_EQ(me.AnimeState()->CurState(), ERoleAnimeState::Idle);
    ASSERT_TRUE(animator->IsInTransition());
    me.AnimeState()->SetState(ERoleAnimeState::Operate);
    Step();
    EXPECT_EQ(me.AnimeState()->CurState(), ERoleAnimeState::Idle);
}

// trailEffectTime is a fraction of the clip, so 1 or more would lie at or beyond its end. Entering
// the attack rewrites the field itself to 0, and the trail then lasts from entry to the first
// later update.
TEST_F(ClipTest, ATrailTimeOfOneOrMoreBecomesZeroSoTheTrailHidesAtOnce) {
    Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
    auto* animator = me.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    Step();
    auto* behaviour = animator->GetBehaviour<AttackBeHaviour>();
    ASSERT_NE(behaviour, nullptr);
    // Set before the attack starts, because the value is corrected on entry.
    behaviour->trailEffectTime = 1.5f;
    HandPropSword* sword = SwordInHand(me);
    ASSERT_NE(sword, nullptr);
    me.AnimeState()->SetState(ERoleAnimeState::Attack);
    Step();  // entered at time 0: shown
    EXPECT_TRUE(sword->TrailShown());
    EXPECT_FLOAT_EQ(behaviour->trailEffectTime, 0.0f);
    Step();  // the first update past 0
    EXPECT_FALSE(sword->TrailShown());
}

// Leaving the attack early has to do the work of its normal end: hide the trail and carry out a
// waiting swap. Both variants run the same steps, so the waiting swap is their only difference.
TEST_F(ClipTest, AnAttackCutShortByAnOperateHidesTheTrailAndCarriesOutTheWaitingSwap) {
    for (const bool swapWaits : {false, true}) {
        SCOPED_TRACE(swapWaits ? "a swap waits" : "no swap");
        // Drops the previous pass's client, so that Enter starts this pass with a match of its
        // own.
        client_ = nullptr;
        Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
        auto* animator = me.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        Step();
        // The swap destroys the model: held weakly, it reads as gone then.
        const engine::Handle<HandPropSword> sword(SwordInHand(me));
        ASSERT_TRUE(sword.IsAlive());
        me.AnimeState()->SetState(ERoleAnimeState::Attack);
        Step(3);
        EXPECT_TRUE(sword->TrailShown());
        if (swapWaits) {
            me.OpComp()->ShowPropInHand(protoPB::LongSword);
            EXPECT_EQ(InHand(me), "sword");
        }
        me.PlayOperateAnime();  // any state goes to the operate clip
        Step();
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Operate");
        // With a swap the old model is destroyed along with its trail, so the handle is dead.
        // Without one the same sword stays and only its trail is hidden.
        if (swapWaits) {
            EXPECT_FALSE(sword.IsAlive());
            EXPECT_EQ(InHand(me), "longsword");
        } else {
            ASSERT_TRUE(sword.IsAlive());
            EXPECT_FALSE(sword->TrailShown());
            EXPECT_EQ(InHand(me), "sword");
        }
        // Runs past the time at which the attack would have ended by itself, to show that nothing
        // is swapped a second time.
        harness_.StepSeconds(1.0f, kFrame);
        EXPECT_EQ(InHand(me), swapWaits ? "longsword" : "sword");
    }
}

// A choice that takes effect at once also has to cancel an older waiting one. Otherwise LongSword
// would replace FireBrand when the attack clip is left.
TEST_F(ClipTest, AChoiceMadeAtOnceDropsTheSwapStillWaitingSoItNeverComesBack) {
    Role& me = Enter({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword)});
    HandPropManager& hand = *me.HandPropMng();
    Step();
    me.AnimeState()->SetState(ERoleAnimeState::Attack);
    Step(3);
    me.OpComp()->ShowPropInHand(protoPB::LongSword);  // waits for the clip
    me.PlayOperateAnime();                            // no longer an attack: the next choice is at once
    me.OpComp()->ShowPropInHand(protoPB::FireBrand);
    EXPECT_EQ(InHand(me), "firebrand");
    harness_.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(InHand(me), "firebrand");
    // The next attack empties the hand at its end, with nothing waiting to take its place.
    me.AnimeState()->SetState(ERoleAnimeState::Attack);
    Step(3);
    // Emptying the hand during an attack is put off just like a swap, so the firebrand is still
    // there on the next line and gone after the clip.
    hand.ClearCurrentHandProp();
    EXPECT_EQ(InHand(me), "firebrand");
    harness_.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(InHand(me), "");
}

// The local role acts on its own input first, so an echo of its own operation must neither move it
// again nor enter its queue.
TEST_F(ClipTest, TheLocalPlayersOwnMoveAndStateEchoesChangeNothing) {
    Role& me = Enter();
    const engine::Vector3 before = Pos(me);
    for (auto type : {protoPB::Move, protoPB::ChangeState, protoPB::OnReadyTrigger}) {
        // The body is a move to 80, 80 each time and only the type is replaced, so an echo that
        // was wrongly applied as a move would show in the position or the direction.
        protoPB::OperatePackage op = MoveEcho(1, EDirection::Right, 80, 80);
        op.set_optype(type);
        Deliver(protoPB::ReqOperate, Bytes(op));
    }
    Step(5);
    EXPECT_EQ(Pos(me), before);
    EXPECT_EQ(me.direction, EDirection::Stop);
    EXPECT_TRUE(me.OpComp()->OpQueue.empty());
}

}  // namespace
