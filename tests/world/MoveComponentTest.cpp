/*
 * Checks how roles move, both the local player's and one driven by server echoes. Local tests set
 * a direction, step frames and compare the role's position with the move reports it sent. Remote
 * tests deliver echoes for role 2, which are taken off a queue in one frame and acted on in the
 * next, and then read its position and smoothing flags. The local role's first frame sends a Stop
 * report of its own, so tests of later reports call MoveReports once to discard it.
 */
#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/MatchTestSupport.h"
#include "world/actors/OperationComponent.h"
#include "world/movement/MoveComponent.h"

using namespace matchtest;

namespace {

// The map reply holds role 1 alone, the id the client was given, which makes it the hub's local
// role.
class LocalMoveTest : public MatchTest {
  protected:
    Role& Enter(float x = 0.0f, float y = 0.0f) {
        GameScene& hub = EnterMatch("GameScene", 1);
        MapReply({RoleRecord(1, "ann", x, y)});
        EXPECT_NE(hub.LocalRole(), nullptr);
        return *hub.LocalRole();
    }
};

// No direction is ever given here: the Stop comes unprompted in the first step, and five more idle
// frames do not repeat it.
TEST_F(LocalMoveTest, FirstFrameReportsStopOnceAtTheStartPosition) {
    Enter(12.0f, -7.0f);
    Step();
    auto reports = MoveReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].direction(), static_cast<int>(EDirection::Stop));
    EXPECT_FLOAT_EQ(reports[0].x(), 12.0f);
    EXPECT_FLOAT_EQ(reports[0].y(), -7.0f);
    EXPECT_FLOAT_EQ(reports[0].speed(), 50.0f);
    Step(5);
    EXPECT_TRUE(MoveReports().empty());
}

TEST_F(LocalMoveTest, StraightWalkingReportsAtOnceThenAboutEveryFifthOfASecond) {
    Role& me = Enter();
    Step();
    MoveReports();
    me.Move(EDirection::Up);
    std::vector<int> frames;
    std::vector<float> zs;
    for (int f = 1; f <= 50; ++f) {
        Step();
        for (const auto& r : MoveReports()) {
            EXPECT_EQ(r.direction(), static_cast<int>(EDirection::Up));
            frames.push_back(f);
            zs.push_back(r.y());
        }
    }
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], 1);
    EXPECT_FLOAT_EQ(zs[0], 50.0f * kFrame);  // the position after the first step
    // A fifth of a second is 10 frames of 0.02 s. Summed float time can fall just short of it on
    // the tenth frame, so a gap of 11 is accepted too.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const int gap = frames[i] - frames[i - 1];
        EXPECT_TRUE(gap == 10 || gap == 11) << gap;
    }
    // 50 steps of 1 unit each; the tolerance takes up the rounding of the repeated additions.
    EXPECT_NEAR(Pos(me).z, 50.0f, 1e-3);
    EXPECT_NEAR(Pos(me).x, 0.0f, 1e-6);
}

TEST_F(LocalMoveTest, TurningReportsTheNewDirectionInItsFirstFrameAndReleaseReportsStopOnce) {
    Role& me = Enter();
    Step();
    me.Move(EDirection::Up);
    Step(4);
    // Discards the first Stop and the first Up report. The next timed Up report is not due until
    // about ten frames after that one, so the report read after the turn can only come from the
    // turn.
    MoveReports();
    me.Move(EDirection::Left);
    Step();
    auto reports = MoveReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].direction(), static_cast<int>(EDirection::Left));
    EXPECT_FLOAT_EQ(reports[0].x(), Pos(me).x);
    EXPECT_LT(reports[0].x(), 0.0f);
    me.Move(EDirection::Stop);
    Step(3);
    reports = MoveReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].direction(), static_cast<int>(EDirection::Stop));
    // Stop given again while already stopped is no change, so it must not report.
    me.Move(EDirection::Stop);
    Step(3);
    EXPECT_TRUE(MoveReports().empty());
}

TEST_F(LocalMoveTest, AWallStopsTheRoleWithOneReportAndTheFirstFreeStepReportsAtOnce) {
    // The arena's north wall faces z = 110 and its east wall x = 150.
    Role& me = Enter(146.0f, 106.0f);
    Step();
    MoveReports();
    me.Move(EDirection::Up);
    Step();
    auto reports = MoveReports();
    ASSERT_EQ(reports.size(), 1u);
    // A free step would have ended at 107. The role stays at 106, 4 short of the wall, and still
    // reports the new direction once.
    EXPECT_FLOAT_EQ(reports[0].y(), 106.0f);
    // Long enough for at least one more timed report if the role counted as walking.
    Step(20);
    EXPECT_TRUE(MoveReports().empty());
    EXPECT_FLOAT_EQ(Pos(me).z, 106.0f);
    me.Move(EDirection::Right);  // blocked too: nothing new
    Step(5);
    EXPECT_TRUE(MoveReports().empty());
    EXPECT_FLOAT_EQ(Pos(me).x, 146.0f);
    me.Move(EDirection::Left);
    Step();
    reports = MoveReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].direction(), static_cast<int>(EDirection::Left));
    EXPECT_LT(reports[0].x(), 146.0f);
}

TEST_F(LocalMoveTest, ALongFrameEndsAtTheWallAndNothingBeyondItIsWalkedOrReported) {
    // 5.1 from the east wall's inner face (x = 150): one 0.22 s frame would carry it 11.
    Role& me = Enter(144.9f, 0.0f);
    Step();
    MoveReports();
    me.Move(EDirection::Right);
    harness_.Step(0.22f);
    // The lower bound asks only for some progress and the upper one for the wall's face, so the
    // exact stopping point is left open.
    EXPECT_GT(Pos(me).x, 144.9f);
    EXPECT_LE(Pos(me).x, 150.0f);
    Step(20);
    EXPECT_LE(Pos(me).x, 150.0f);
    // Covers the long frame as well as the 20 short ones, since nothing has read the queue in
    // between.
    const auto reports = MoveReports();
    EXPECT_FALSE(reports.empty());
    for (const auto& r : reports) EXPECT_LE(r.x(), 150.0f);
}

TEST_F(LocalMoveTest, AFrozenRoleTurnsButNeitherWalksNorReportsADeadOneWalks) {
    Role& me = Enter();
    Step();
    MoveReports();
    me.ActiveState().SetState(protoPB::Freeze);
    me.Move(EDirection::Right);
    Step(5);
    EXPECT_TRUE(MoveReports().empty());
    EXPECT_FLOAT_EQ(Pos(me).x, 0.0f);
    EXPECT_NEAR(me.transform().eulerAngles().y, 90.0f, 1e-3);
    // Dead replaces Freeze. Move is not called again: the Right given while frozen is still the
    // direction, so the role walks it in the next frame.
    me.ActiveState().SetState(protoPB::Dead);
    Step();
    EXPECT_EQ(MoveReports().size(), 1u);
    EXPECT_GT(Pos(me).x, 0.0f);
}

TEST_F(LocalMoveTest, EachDirectionFacesItsWayAndStopKeepsTheFacing) {
    Role& me = Enter();
    const struct {
        EDirection d;
        float yaw;
    } cases[] = {{EDirection::Up, 0.0f},
                 {EDirection::Right, 90.0f},
                 {EDirection::Down, 180.0f},
                 {EDirection::Left, 270.0f},
                 {EDirection::Stop, 270.0f}};
    for (const auto& c : cases) {
        me.SetDirection(c.d);
        EXPECT_NEAR(me.transform().eulerAngles().y, c.yaw, 1e-3) << static_cast<int>(c.d);
        EXPECT_EQ(me.direction, c.d);
    }
}

// Role 2 is the one under test. The client's id is 1, so the hub keeps role 2 among the other
// roles, moved by echoes and not by input.
class RemoteMoveTest : public MatchTest {
  protected:
    Role& Enter() {
        GameScene& hub = EnterMatch("GameScene", 1);
        MapReply({RoleRecord(1, "ann", -60, 0), RoleRecord(2, "bob", 0, 0)});
        Step();
        EXPECT_NE(hub.GetOtherRole(2), nullptr);
        return *hub.GetOtherRole(2);
    }
    void Echo(EDirection d, float x, float y) { Deliver(protoPB::ReqOperate, Bytes(MoveEcho(2, d, x, y))); }
    // Sets the position past the move component, so that the distance to an echoed point is known
    // exactly when the echo is acted on.
    static void Put(Role& r, float x, float z) { r.transform().SetPosition(engine::Vector3(x, 0, z)); }
};

TEST_F(RemoteMoveTest, CatchUpStartsBeyondTheThresholdOrOnATurnButNotAtIt) {
    for (float gap : {6.4f, 6.5f}) {
        SCOPED_TRACE(gap);
        Role& bob = Enter();
        Echo(EDirection::Up, 0, 0);
        Step(3);  // taken, then acted on: walking Up, the catch-up done at once
        EXPECT_FALSE(bob.GetMoveComp()->Smooth().NeedNewStartPos);
        // The same direction as before, so there is no turn and only the distance can start a
        // catch-up.
        Echo(EDirection::Up, 0, gap);
        Step();  // taken off the queue
        // Bob walked on while the echo was being taken; putting him back makes the distance
        // exactly 6.4 or 6.5.
        Put(bob, 0, 0);
        Step();  // acted on from here
        EXPECT_EQ(bob.GetMoveComp()->Smooth().NeedNewStartPos, gap > 6.4f);
        // Leaves the match so that the next pass gets a new scene and new roles. The client is
        // kept, because client_ stays set.
        harness_.LoadScene("Lobby");
        harness_.Step(kFrame);
    }
}

TEST_F(RemoteMoveTest, ACatchUpBehindTheRoleEndsInItsFirstStepSettingOnlyTheCrossAxis) {
    Role& bob = Enter();
    // The point lies 10 behind a role that will walk Up. Across the walk, x jumps to the echoed 3;
    // along it, z is not pulled back to -10 but goes from 0 to 1.
    Echo(EDirection::Up, 3, -10);
    Step(2);
    EXPECT_EQ(bob.direction, EDirection::Up);
    EXPECT_FALSE(bob.GetMoveComp()->Smooth().NeedNewStartPos);
    EXPECT_FLOAT_EQ(Pos(bob).x, 3.0f);
    EXPECT_NEAR(Pos(bob).z, 50.0f * kFrame, 1e-4);
    Step(10);
    // One step walked above plus ten more, so 11 units.
    EXPECT_NEAR(Pos(bob).z, 11 * 50.0f * kFrame, 1e-3);
}

TEST_F(RemoteMoveTest, AStopGlidesToThePointInAFifthOfASecondKeepingTheFacing) {
    Role& bob = Enter();
    Echo(EDirection::Right, 0, 0);
    Step(10);
    Echo(EDirection::Stop, 20, 30);
    Step(2);  // taken, then the glide starts
    EXPECT_FALSE(bob.GetMoveComp()->Smooth().bSmoothMove);
    const engine::Vector3 mid = Pos(bob);
    EXPECT_LT(mid.z, 30.0f);
    // The glide's first frame ran in the two steps above, so nine more make the ten frames of a
    // fifth of a second.
    Step(9);
    EXPECT_NEAR(Pos(bob).x, 20.0f, 1e-4);
    EXPECT_NEAR(Pos(bob).z, 30.0f, 1e-4);
    EXPECT_NEAR(bob.transform().eulerAngles().y, 90.0f, 1e-3);
    // Unlike SetDirection with Stop, an echoed stop leaves the direction at Right.
    EXPECT_EQ(bob.direction, EDirection::Right);
    Step(10);
    EXPECT_NEAR(Pos(bob).x, 20.0f, 1e-4);
}

TEST_F(RemoteMoveTest, AWalkEchoWithoutASpeedStopsAtTheEchoedPoint) {
    for (float speed : {0.0f, -50.0f}) {
        SCOPED_TRACE(speed);
        Role& bob = Enter();
        engine::LogCapture log;
        Deliver(protoPB::ReqOperate, Bytes(MoveEcho(2, EDirection::Right, 40, 20, speed)));
        // One frame to take the echo and ten to glide, with a few to spare.
        Step(15);
        EXPECT_FALSE(bob.GetMoveComp()->Smooth().bSmoothMove);
        EXPECT_FALSE(bob.GetMoveComp()->Smooth().NeedNewStartPos);
        EXPECT_NEAR(Pos(bob).x, 40.0f, 1e-4);
        EXPECT_NEAR(Pos(bob).z, 20.0f, 1e-4);
        EXPECT_FALSE(bob.AnimeState()->IsMoving());
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "taken as a stop"));
        // The next echo with a speed walks as usual.
        Echo(EDirection::Up, 40, 20);
        // One frame takes the echo and nine walk 1 unit each, from z = 20 to about 29, so 25
        // leaves some room.
        Step(10);
        EXPECT_GT(Pos(bob).z, 25.0f);
        harness_.LoadScene("Lobby");
        harness_.Step(kFrame);
    }
}

TEST_F(RemoteMoveTest, DeadReckoningStopsAtWallsAndForAFrozenRole) {
    Role& bob = Enter();
    Echo(EDirection::Right, 0, 0);
    Step(3);
    const float x = Pos(bob).x;
    EXPECT_GT(x, 0.0f);
    bob.ActiveState().SetState(protoPB::Freeze);
    Step();
    EXPECT_FLOAT_EQ(Pos(bob).x, x);
    EXPECT_FALSE(bob.GetMoveComp()->Smooth().bSmoothMove);
    // Walking into the east wall (inner face x = 150) stops short of it.
    bob.ActiveState().SetState(protoPB::Normal);
    Put(bob, 140, 0);
    // Freezing ended the walk, so a new echo is needed to start it again.
    Echo(EDirection::Right, 140, 0);
    // Without the wall, the 59 frames left after taking the echo would carry him from 140 to 199.
    Step(60);
    EXPECT_GE(Pos(bob).x, 144.0f);
    EXPECT_LE(Pos(bob).x, 146.0f);
}

TEST_F(RemoteMoveTest, ALongFrameOfDeadReckoningEndsAtTheWall) {
    Role& bob = Enter();
    Put(bob, 140, 0);
    Echo(EDirection::Right, 140, 0);
    Step(3);
    // The long frame proves something only while dead reckoning is running, so the test ends here
    // if it is not.
    ASSERT_TRUE(bob.GetMoveComp()->Smooth().bSmoothMove);
    // Back to 5.1 from the wall; 0.22 s at speed 50 would take him to 155.9.
    Put(bob, 144.9f, 0);
    harness_.Step(0.22f);
    EXPECT_GT(Pos(bob).x, 144.9f);
    EXPECT_LE(Pos(bob).x, 150.0f);
    Step(20);
    EXPECT_LE(Pos(bob).x, 150.0f);
}

TEST_F(RemoteMoveTest, EchoAndEffectPointsThatAreNotNumbersAreDroppedAndWallsStillStopTheRole) {
    Role& bob = Enter();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Put(bob, 140, 0);
    engine::LogCapture log;
    // One echo has a bad point and the next a bad speed. A sum with NaN is NaN, so a bad value
    // once taken into the position would stay there.
    Echo(EDirection::Right, 140, nan);
    Deliver(protoPB::ReqOperate, Bytes(MoveEcho(2, EDirection::Right, 140, 0, inf)));
    Echo(EDirection::Right, 140, 0);
    Step(60);
    EXPECT_FLOAT_EQ(Pos(bob).z, 0.0f);
    EXPECT_GE(Pos(bob).x, 144.0f);
    EXPECT_LE(Pos(bob).x, 146.0f);
    // One warning for each bad echo and none for the good one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);

    protoPB::EffectRes res;
    res.set_targettype(protoPB::Role);
    res.set_targetid(2);
    res.set_state(protoPB::Normal);
    res.set_x(nan);
    res.set_y(5);
    bob.DoTriggerEffect(res);
    Step(15);
    EXPECT_TRUE(std::isfinite(Pos(bob).x));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "effect with a point that is not a number"));
}

TEST_F(RemoteMoveTest, FlashShowsTheEffectAtOnceAndMovesHalfASecondLater) {
    Role& bob = Enter();
    bob.GetMoveComp()->Flash(engine::Vector3(50, 0, 60));
    EXPECT_NE(bob.transform().Find("Flash"), nullptr);
    // 24 frames, one short of the 25 in half a second. The two frames after that pass it, so the
    // move falls between the two reads.
    harness_.StepSeconds(0.48f, kFrame);
    EXPECT_FLOAT_EQ(Pos(bob).x, 0.0f);
    harness_.StepSeconds(0.04f, kFrame);
    EXPECT_FLOAT_EQ(Pos(bob).x, 50.0f);
    EXPECT_FLOAT_EQ(Pos(bob).z, 60.0f);
}

}  // namespace
