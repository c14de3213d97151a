/*
 * Drives server-controlled pawns through serialized protobuf messages and checks how the client
 * shows them. Each test starts in a match with two players. The helpers pack a payload into an
 * AIAction and deliver it, and the tests then read the result back from the hub's registry, the
 * pawn's transform and its Animator. Some effects show at once and others only after a frame, so
 * where a test calls Step is part of what it checks. A derived fixture adds a pawn that is already
 * spawned, for the movement rules.
 */
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/OperationTestSupport.h"
#include "world/ai/AIAniState.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIPawn.h"
#include "world/ai/ActiveRange.h"
#include "world/ai/MovementComponent.h"
#include "world/hud/RoleTop.h"

using namespace matchtest;

namespace {

// The wire vector is flat: its y carries the world's z, so a spawn at (40, -20) stands at (40, 0,
// -20).
protoPB::Vector Vec(float x, float y) {
    protoPB::Vector v;
    v.set_x(x);
    v.set_y(y);
    return v;
}

class AIPawnTest : public OperationTest {
  protected:
    // Ids 1 and 2 belong to players here, so tests that want a pawn of their own must spawn it
    // under another id.
    void SetUp() override { EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 30, 0)}); }

    template <typename M>
    void Action(protoPB::EAIActionType type, const M& data) {
        protoPB::AIAction a;
        a.set_type(type);
        a.set_data(data.SerializeAsString());
        Deliver(protoPB::AIActionMsg, Bytes(a));
    }

    // Looks the pawn up by id after delivery, so the result is null when the hub holds no AIPawn
    // under that id. A test that expects null needs an id not yet in use.
    AIPawn* Spawn(std::int32_t id, std::int32_t type = 1, float x = 50, float y = 50) {
        protoPB::AIActionSpawnAI sa;
        sa.set_aipawnid(id);
        sa.set_aitype(type);
        sa.set_maxspeed(30);
        *sa.mutable_position() = Vec(x, y);
        Action(protoPB::SpawnAI, sa);
        return dynamic_cast<AIPawn*>(hub_->GetPawn(id));
    }

    // `ser` is where the server says the pawn is now, which may differ from where the client shows
    // it. The y of all three vectors is dropped.
    void Move(std::int32_t id, engine::Vector3 vel, engine::Vector3 ser, engine::Vector3 target) {
        protoPB::AIActionMove m;
        m.set_aipawnid(id);
        *m.mutable_velocity() = Vec(vel.x, vel.z);
        *m.mutable_curposition() = Vec(ser.x, ser.z);
        *m.mutable_targetpos() = Vec(target.x, target.z);
        Action(protoPB::AIMove, m);
    }

    void Idle(std::int32_t id, float x, float y) {
        protoPB::AIIdle i;
        i.set_aipawnid(id);
        i.set_idelx(x);
        i.set_idely(y);
        Action(protoPB::AIIdel, i);
    }

    void Attack(std::int32_t id, float x, float y) {
        protoPB::AIAttack a;
        a.set_aipawnid(id);
        a.set_x(x);
        a.set_y(y);
        Action(protoPB::AIAttackAction, a);
    }

    // Reads the state the Animator has now, not the one last requested: a SetAniState call reaches
    // it only with the next frame. The values seen in these tests are 1 idle, 2 moving, 50
    // attacking and 4 once the attack has run out.
    static int State(const AIPawn& p) {
        return p.gameObject().GetComponent<engine::Animator>()->GetInteger(AIAniState::kState);
    }
    static engine::Vector3 At(const AIPawn& p) { return p.transform().position(); }

    Role* hubRole(std::int32_t id) const { return hub_->GetRole(id); }
};

TEST_F(AIPawnTest, ActionTypesWithoutHandlerLogTheirName) {
    const struct {
        int type;
        const char* line;
    } cases[] = {{0, "can't find action type:AIActionNone"}, {9, "can't find action type:9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh capture for each row, so a line logged by the previous row cannot satisfy this
        // one. Type 0 has an enum name to print, while 9 has none and is logged as its number.
        engine::LogCapture log;
        protoPB::AIAction a;
        a.set_type(static_cast<protoPB::EAIActionType>(c.type));
        Deliver(protoPB::AIActionMsg, Bytes(a));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line));
    }
}

TEST_F(AIPawnTest, SpawnNamesRegistersAndDressesThePawn) {
    AIPawn* pawn = Spawn(17, 2, 40, -20);
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->gameObject().name(), "ai_tauren-17");
    EXPECT_EQ(pawn->TargetID, 17);
    EXPECT_EQ(pawn->PawnCfgId, 2);
    EXPECT_EQ(pawn->PawnName, "牛头怪");
    EXPECT_EQ(pawn->GetCurLevelMaxBlood(), 200);
    EXPECT_EQ(pawn->PawnType(), protoPB::PTAI);
    EXPECT_EQ(At(*pawn), engine::Vector3(40, 0, -20));
    ASSERT_NE(pawn->GetRoleTopComp(), nullptr);
    EXPECT_EQ(pawn->GetRoleTopComp()->CurrentBlood(), 200);
    const engine::Color c = pawn->GetRoleTopComp()->RoleColor();
    EXPECT_EQ(std::tuple(c.r, c.g, c.b, c.a), std::tuple(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(State(*pawn), 1);
    EXPECT_EQ(hub_->GetOtherPawn(17), pawn);
}

// Each shipped pawn stands on the actor layer with a box and a walking
// sound, and its attack visibly swings its arm.
TEST_F(AIPawnTest, ShippedPawnsAreSolidActorsWhoseAttackShows) {
    const struct {
        int type;
        const char* arm;
    } cases[] = {{1, "Body/R_Arm"}, {2, "Body/R_Arm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        AIPawn* pawn = Spawn(130 + c.type, c.type, 0, 0);
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(engine::LayerMask::LayerToName(pawn->gameObject().layer()), "ActorLayer");
        EXPECT_NE(pawn->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(pawn->WalkSoundComp.Get(), nullptr);
        engine::Transform* arm = pawn->transform().Find(c.arm);
        ASSERT_NE(arm, nullptr);
        // Lets the idle pose play before it is sampled; the 15 frames after the attack, 0.3 s,
        // then land within the swing.
        Step(20);
        const engine::Quaternion idle = arm->localRotation();
        Attack(130 + c.type, 0, 0);
        Step(15);
        EXPECT_GT(engine::Angle(idle, arm->localRotation()), 60.0f);
    }
}

TEST_F(AIPawnTest, AMissingTemplateMakesNoPawn) {
    engine::LogCapture log;
    EXPECT_EQ(Spawn(5, 77), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ai prefab is null 77"));
}

TEST_F(AIPawnTest, AReusedIdReplacesAndAPlayersIdIsRefused) {
    AIPawn* first = Spawn(101);
    ASSERT_NE(first, nullptr);
    engine::Handle<AIPawn> old(first);
    AIPawn* second = Spawn(101, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The registry changes hands at once, but the replaced object is checked only after a frame,
    // when its handle must have gone empty.
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(hub_->GetPawn(101), second);

    for (const std::int32_t playerId : {1, 2}) {
        SCOPED_TRACE(playerId);
        engine::LogCapture log;
        Spawn(playerId);
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "ai pawn id is a player's"));
        EXPECT_EQ(hub_->GetPawn(playerId), hubRole(playerId));
    }
    Step();
    // Only the second pawn 101 may remain: the replaced one is gone, and the two refused spawns
    // left no stray object behind.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<AIPawn>().size(), 1u);
}

TEST_F(AIPawnTest, ADeadPawnLeavesTheRegistryAndIgnoresActions) {
    AIPawn* pawn = Spawn(103);
    ASSERT_NE(pawn, nullptr);
    protoPB::GERoleDead dead;
    dead.set_roleid(103);
    Event(protoPB::Evt_RoleDead, dead);
    EXPECT_EQ(hub_->GetPawn(103), nullptr);
    EXPECT_EQ(hub_->AIMng()->Count(), 0u);
    // A late move for a dead id must neither fail nor bring the pawn back, yet the same id can be
    // spawned again afterwards.
    Move(103, {3, 0, 0}, {50, 0, 50}, {60, 0, 50});
    Step();
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<AIPawn>().size(), 0u);
    ASSERT_NE(Spawn(103), nullptr);
    EXPECT_EQ(hub_->AIMng()->Count(), 1u);
}

TEST_F(AIPawnTest, TheLatestAnimationRequestOfAFrameWins) {
    AIPawn* pawn = Spawn(104, 1, 0, 0);
    ASSERT_NE(pawn, nullptr);
    // Both requests fall into one frame, so Move is overwritten before the Animator sees it. The
    // lone Move request below does get through, one Step later.
    pawn->SetAniState(static_cast<int>(ERoleAnimeState::Move));
    pawn->SetAniState(static_cast<int>(ERoleAnimeState::Idle));
    EXPECT_EQ(State(*pawn), 1);
    Step();
    EXPECT_EQ(State(*pawn), 1);
    pawn->SetAniState(static_cast<int>(ERoleAnimeState::Move));
    EXPECT_EQ(State(*pawn), 1);
    Step();
    EXPECT_EQ(State(*pawn), 2);
}

TEST_F(AIPawnTest, AnAttackStopsPlaysOnceAndRearms) {
    AIPawn* pawn = Spawn(105, 1, 0, 0);
    ASSERT_NE(pawn, nullptr);
    Move(105, {0, 0, 20}, {0, 0, 0}, {0, 0, 100});
    Step(5);
    Attack(105, 3, 4);
    EXPECT_EQ(At(*pawn), engine::Vector3(3, 0, 4));
    EXPECT_FALSE((pawn->MoveComp() && pawn->MoveComp()->IsMoving()));
    // Round 0 checks the attack sent above; round 1 sends another from state 4, which must return
    // to 50. The position check shows that the interrupted walk towards z = 100 does not resume.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) Attack(105, 3, 4);
        Step(2);
        EXPECT_EQ(State(*pawn), 50);
        harness_.StepSeconds(1.2f, kFrame);
        EXPECT_EQ(State(*pawn), 4);
        EXPECT_EQ(At(*pawn), engine::Vector3(3, 0, 4));
    }
}

TEST_F(AIPawnTest, ActivityAreasTakeTheirIdFromTheName) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"ActiveRange-3", 3}, {"Area-12-north", 12}, {"Area", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& go = engine::GameObject::Create(c.name);
        ActiveRange& r = go.AddComponent<ActiveRange>();
        r.Id = 7;
        // Awake runs by hand after Id is set, so "Area", which has no number in its name, must
        // keep the 7.
        r.Awake();
        EXPECT_EQ(r.Id, c.id);
    }
}

// Movement: velocity 3 along x at 0.02 s frames gives a tolerance of 0.18.
class AIMovementTest : public AIPawnTest {
  protected:
    // A failed assertion in SetUp makes the test framework skip the test body, so the tests can
    // use `pawn` without checking it again.
    void SetUp() override {
        AIPawnTest::SetUp();
        pawn = Spawn(110, 1, 0, 0);
        ASSERT_NE(pawn, nullptr);
        move = pawn->MoveComp();
    }
    bool Moving() const { return move != nullptr && move->IsMoving(); }

    AIPawn* pawn = nullptr;
    MovementComponent* move = nullptr;
};

// At 0.06 a frame, a target 0.1 away is within the tolerance and starts nothing. One 0.5 away
// takes about nine frames, and the exact comparison rules out an overshoot to 0.54.
TEST_F(AIMovementTest, StartsOnlyBeyondTheToleranceAndArrivesExactly) {
    const struct {
        float target;
        bool starts;
    } cases[] = {{0.1f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        pawn->transform().SetPosition(engine::Vector3(0.0f));
        Move(110, {3, 0, 0}, {0, 0, 0}, {c.target, 0, 0});
        EXPECT_EQ(Moving(), c.starts);
        Step(20);
        EXPECT_FALSE(Moving());
        EXPECT_EQ(At(*pawn), c.starts ? engine::Vector3(c.target, 0, 0) : engine::Vector3(0.0f));
        Idle(110, 0, 0);
        Step();
    }
}

TEST_F(AIMovementTest, DriftBeyondTheLimitSnapsOntoTheServersPoint) {
    const struct {
        float drift;
        bool snaps;
    } cases[] = {{7.0f, true}, {6.4f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drift);
        Idle(110, 0, 0);
        Step();
        // The drift lies along x and the velocity along z, so x alone tells whether the pawn
        // snapped. At 6.4 it stays at 0, with no partial correction, and in both rows the move
        // goes on.
        Move(110, {0, 0, 3}, {c.drift, 0, 0}, {0, 0, 50});
        Step();
        EXPECT_EQ(At(*pawn).x, c.snaps ? c.drift : 0.0f);
        Step();
        EXPECT_TRUE(Moving());
    }
}

TEST_F(AIMovementTest, IdleSnapsAMovingPawnAndAStandingOneAlike) {
    Move(110, {3, 0, 0}, {0, 0, 0}, {50, 0, 0});
    Step(10);
    Idle(110, 1, 2);
    Step();
    EXPECT_EQ(At(*pawn), engine::Vector3(1, 0, 2));
    // Further frames show that the cancelled walk towards x = 50 does not pull the pawn off the
    // idle point.
    Step(3);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(At(*pawn), engine::Vector3(1, 0, 2));
    // Standing: the pawn goes to the idle point at once, not at its next move.
    Idle(110, 5, 6);
    EXPECT_EQ(At(*pawn), engine::Vector3(5, 0, 6));
    Step(2);
    EXPECT_EQ(State(*pawn), 1);
}

TEST_F(AIMovementTest, AVelocityThatMissesOrIsZeroStillEndsOnTheTarget) {
    // The velocity runs straight along z and would pass the target 0.5 to the side, so the pawn
    // has to be placed on it at the end. The 5 units take about 84 frames, well within 200.
    Move(110, {0, 0, 3}, {0, 0, 0}, {0.5f, 0, 5});
    Step(200);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(At(*pawn), engine::Vector3(0.5f, 0, 5));
    // A zero velocity starts no move: the pawn stays at (0.5, 0, 5) and does not jump to the new
    // target.
    Move(110, {0, 0, 0}, {0.5f, 0, 5}, {20, 0, 20});
    EXPECT_FALSE(Moving());
    Step(2);
    EXPECT_EQ(State(*pawn), 1);
    EXPECT_EQ(At(*pawn), engine::Vector3(0.5f, 0, 5));
}

// This reply carries its spawn records directly, without the AIAction wrapper. The same message
// object is sent empty first, then with ids 120 to 122 of types 1, 2 and 1.
TEST_F(AIPawnTest, TheAllAIReplySpawnsEveryPawnAndAnEmptyOneNone) {
    protoPB::ResponseAllAIData all;
    Deliver(protoPB::ReqAllAIData, Bytes(all));
    EXPECT_EQ(hub_->AIMng()->Count(), 0u);
    for (int i = 0; i < 3; ++i) {
        auto* sa = all.add_aidata();
        sa->set_aipawnid(120 + i);
        sa->set_aitype(1 + i % 2);
        *sa->mutable_position() = Vec(10.0f * i, 0);
    }
    Deliver(protoPB::ReqAllAIData, Bytes(all));
    EXPECT_EQ(hub_->AIMng()->Count(), 3u);
    EXPECT_NE(hub_->GetPawn(122), nullptr);
}

}  // namespace
