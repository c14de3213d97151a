// Deaths and revivals as the server sends them: what a revived role shows,
// what the local player's controls do, and how stealth and cool-downs carry
// across the death.
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "tests/world/MatchTestSupport.h"
#include "world/hud/CDComponent.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/hud/UIUsePropView.h"
#include "world/hud/UsePropBtnItem.h"
#include "world/props/HandPropManager.h"

using namespace matchtest;

namespace {

// The accessors go through hub_, which Enter sets, so a test calls Enter before it uses them. Die,
// Revive and StartMission contain no Step of their own; a check placed straight after one of them
// asks for a change made while the event is handled.
class ReviveTest : public MatchTest {
  protected:
    // The local player ann (1) with two herbs and a sword in hand, and bob (2).
    GameScene& Enter(const char* scene = "GameScene") {
        StoreHerbProfile();
        GameScene& hub = EnterMatch(scene, 1);
        MapReply({RoleRecord(1, "ann", 0, 0, 80, 1, 50, protoPB::Sword),
                  RoleRecord(2, "bob", 40, 0, 80, 1, 50, protoPB::Sword)});
        Step();
        hub_ = &hub;
        EXPECT_NE(hub.LocalRole(), nullptr);
        EXPECT_NE(hub.GetOtherRole(2), nullptr);
        return hub;
    }
    Role& Bob() { return Must(Must(hub_).GetOtherRole(2)); }
    GameMainUI& Ui() { return Must(Must(hub_).MainSceneUI()); }
    engine::Button& OpButton() { return Must(Must(Ui().opBtn.Get()).GetComponent<engine::Button>()); }
    UIUsePropView& Column() { return Must(Ui().usePropView.Get()); }
    CDComponent& OpCoolDown() { return Must(Ui().OpCdComp()); }
    bool ColumnShown() { return Column().gameObject().activeSelf(); }
    static bool ColliderOn(const Role& r) { return Must(r.GetComponent<engine::BoxCollider>()).enabled(); }

    void Die(std::int32_t id) {
        protoPB::GERoleDead dead;
        dead.set_roleid(id);
        Event(protoPB::Evt_RoleDead, dead);
    }
    void Revive(std::int32_t id) {
        // None of these numbers occurs in Enter's records, so an x of -20 or a blood of 60 on the
        // role afterwards can only have come from this event.
        protoPB::GERoleRelive relive;
        relive.set_roleid(id);
        relive.set_x(-20);
        relive.set_y(-10);
        relive.set_blood(60);
        Event(protoPB::Evt_RoleRelive, relive);
    }
    void StartMission() {
        protoPB::GEStartMission start;
        start.set_gametime(300);
        Event(protoPB::Evt_StartMission, start);
    }
    void Seconds(float s) { harness_.StepSeconds(s, kFrame); }

    static const engine::GameObject* Child(const Role& r, const char* path) {
        const engine::Transform* t = r.transform().Find(path);
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    // A missing ghost child counts as not shown. ExpectWhole therefore accepts a role that has
    // none, while ExpectGhost needs the child to exist and be active. BodyShown treats a missing
    // body the same way, so there ExpectWhole is the strict one.
    static bool Ghost(const Role& r) {
        const engine::GameObject* g = Child(r, "ghost");
        return g != nullptr && g->activeSelf();
    }
    static bool BodyShown(const Role& r) {
        const engine::GameObject* body = Child(r, "Body");
        return body != nullptr && body->activeSelf();
    }
    static bool BarShown(const Role& r) { return Must(r.GetRoleTopComp()).gameObject().activeSelf(); }
    // The body, the sword in the hand, the bar and the collider shown; no ghost.
    static void ExpectWhole(const Role& r) {
        EXPECT_TRUE(BodyShown(r));
        // activeInHierarchy also takes the parents into account, so a sword that is on but hangs
        // under a switched-off parent fails here, where activeSelf would pass.
        EXPECT_TRUE(Must(Must(r.HandPropMng()).GetCurrentHandProp()).activeInHierarchy());
        EXPECT_TRUE(BarShown(r));
        EXPECT_FALSE(Ghost(r));
        EXPECT_TRUE(ColliderOn(r));
        EXPECT_EQ(r.ActiveState().GetState(), protoPB::Normal);
    }
    static void ExpectGhost(const Role& r) {
        EXPECT_FALSE(BodyShown(r));
        EXPECT_TRUE(Ghost(r));
        EXPECT_FALSE(ColliderOn(r));
        EXPECT_EQ(r.ActiveState().GetState(), protoPB::Dead);
    }
    // What the match sent under ReqOperate since the last call, by operation.
    std::vector<protoPB::EOpType> Operations() {
        std::vector<protoPB::EOpType> out;
        for (const Package& p : Sent(protoPB::ReqOperate)) {
            protoPB::OperatePackage op;
            op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
            // Moves are dropped so that a test can compare the whole list with the operations it
            // tapped. Since a call also empties the record, a bare call with its result unused
            // clears what came before.
            if (op.optype() != protoPB::Move) out.push_back(op.optype());
        }
        return out;
    }
    void TapOperate() { OpButton().Press(); }
    void TapUse() {
        if (UsePropBtnItem* item = Column().SelectedItem()) Must(item->btn.Get()).Press();
    }

    GameScene* hub_ = nullptr;
};

TEST_F(ReviveTest, ARevivedPlayerIsWholeAgainAndItsNextDeathShowsTheGhost) {
    for (const std::int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        client_ = nullptr;
        Enter();
        Role& r = Must(Must(hub_).GetRole(id));
        // A child switched off before the death stays off after it.
        engine::GameObject& spare = engine::GameObject::Create("Spare");
        spare.transform().SetParent(&r.transform());
        spare.SetActive(false);
        Die(id);
        Step();
        ExpectGhost(r);
        Revive(id);
        Step();
        ExpectWhole(r);
        // A revival that simply switched all children on would turn Spare on as well and fail
        // here.
        EXPECT_FALSE(spare.activeSelf());
        EXPECT_EQ(Must(r.GetRoleTopComp()).CurrentBlood(), 60);
        EXPECT_FLOAT_EQ(Pos(r).x, -20.0f);
        Die(id);
        Step();
        ExpectGhost(r);
        EXPECT_EQ(Must(r.GetRoleTopComp()).CurrentBlood(), 0);
        // No Step follows this revival, unlike the first, so the body, bar, collider and state
        // have to be back by the time the event has been handled.
        Revive(id);
        ExpectWhole(r);
    }
}

TEST_F(ReviveTest, TheRevivedLocalPlayerOperatesAndUsesPropsAgain) {
    Enter();
    Operations();
    Die(1);
    TapOperate();
    TapUse();
    // Called directly, past the hidden column, so the refusal has to sit in UseProp itself and not
    // just in the missing button.
    Ui().UseProp(protoPB::ZhiXueCao);
    EXPECT_TRUE(Operations().empty());
    EXPECT_FALSE(ColumnShown());
    Revive(1);
    EXPECT_TRUE(Ui().OperateEnabled());
    EXPECT_TRUE(OpButton().interactable());
    EXPECT_TRUE(ColumnShown());
    TapOperate();
    EXPECT_EQ(Operations(), std::vector<protoPB::EOpType>{protoPB::Operate});
    TapUse();
    EXPECT_EQ(Operations(), std::vector<protoPB::EOpType>{protoPB::UseProp});
    // Another player's revival hands the local controls nothing.
    Die(1);
    Revive(2);
    EXPECT_FALSE(Ui().OperateEnabled());
    EXPECT_FALSE(ColumnShown());
}

TEST_F(ReviveTest, InTheCaveTheColumnComesBackOnlyOnceTheMissionHasStarted) {
    GameScene::GameType = protoPB::GTCave;
    Enter("CaveScene");
    EXPECT_FALSE(ColumnShown());
    Die(1);
    Revive(1);
    // The two controls come back on different terms: the operate button at the revival, the column
    // at the revival with the mission started. The second death puts StartMission between death
    // and revival, so the mission alone must not show the column either.
    EXPECT_TRUE(OpButton().interactable());
    EXPECT_FALSE(ColumnShown());
    Die(1);
    StartMission();  // while dead: the column waits for the revival
    EXPECT_FALSE(ColumnShown());
    Revive(1);
    EXPECT_TRUE(ColumnShown());
}

// A cool-down keeps its own time through the death: one still running at the
// revival hands the operate button back when it ends, not before.
TEST_F(ReviveTest, ACoolDownRunningAtDeathEndsOnItsOwnTime) {
    const struct {
        float deadFor;
        // With 0.4 s the cool-down outlives the death and still holds the button at the revival;
        // with 2.0 s it has run out while the player was dead.
        bool pressableAtRevival;
    } cases[] = {{0.4f, false}, {2.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deadFor);
        client_ = nullptr;
        Enter();
        TapOperate();
        TapUse();
        ASSERT_TRUE(OpCoolDown().Counting());
        CDComponent& columnCoolDown = Must(Column().cdComp.Get());
        ASSERT_TRUE(columnCoolDown.Counting());
        Die(1);
        Seconds(c.deadFor);
        // In the 2.0 s case the cool-down is already over here, and its end must not give the
        // button back to a dead player.
        EXPECT_FALSE(OpButton().interactable());
        Revive(1);
        EXPECT_EQ(OpButton().interactable(), c.pressableAtRevival);
        EXPECT_EQ(columnCoolDown.Counting(), c.deadFor < 1.5f);
        // Brings the short case to 1.7 s after the taps (0.4 + 1.3), by which time both cool-downs
        // are over; the long case is past that already.
        if (c.deadFor < 1.7f) Seconds(1.7f - c.deadFor);
        EXPECT_TRUE(OpButton().interactable());
        EXPECT_FALSE(columnCoolDown.Counting());
        Operations();
        TapOperate();
        EXPECT_EQ(Operations(), std::vector<protoPB::EOpType>{protoPB::Operate});
    }
}

TEST_F(ReviveTest, AnotherPlayerComesBackAsItsStealthStandsAtTheRevival) {
    const struct {
        const char* what;
        // The two steps add up: 1 and 0, or 0 and 1, leave one zone and the role hidden; 1 and -1
        // leave none and the role shown.
        int before, during;  // stealth zones entered (1) or left (-1); 0: none
        bool hidden;
    } cases[] = {{"never stealthy", 0, 0, false},
                 {"stealthy throughout", 1, 0, true},
                 {"stealthy from the death on", 0, 1, true},
                 {"stealth ended while dead", 1, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        Enter();
        BufferComponent& buffer = Must(Bob().BufferComp());
        if (c.before != 0) buffer.Stealth(c.before);
        Die(2);
        if (c.during != 0) buffer.Stealth(c.during);
        EXPECT_FALSE(BodyShown(Bob()));
        EXPECT_TRUE(Ghost(Bob()));
        Revive(2);
        EXPECT_EQ(BodyShown(Bob()), !c.hidden);
        EXPECT_EQ(BarShown(Bob()), !c.hidden);
        // Stealth takes away the body and the bar but not the collider, and a hidden player does
        // not keep its ghost after the revival.
        EXPECT_FALSE(Ghost(Bob()));
        EXPECT_TRUE(ColliderOn(Bob()));
    }
}

}  // namespace
