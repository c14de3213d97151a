/*
 * Checks the bar over a role's head and the direction pad. The bar tests enter a match with two
 * roles and compare each bar with the role's projected place, with its blood and, for the local
 * role, with the stored profile that its bar writes to. The pad tests register a callback that
 * records directions, then press, drag and release with positions given as offsets from the pad's
 * centre.
 */
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/world/MatchTestSupport.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/RoleTop.h"

using namespace matchtest;

namespace {

// A level 1 profile with the given blood, two herbs and a sword. The bag is a message of its own,
// keyed by prop type, and goes into the role as serialized bytes.
protoPB::RoleData Profile(std::int32_t blood) {
    protoPB::RoleData role;
    role.set_level(1);
    role.set_blood(blood);
    protoPB::BagData bag;
    (*bag.mutable_props())[protoPB::ZhiXueCao].set_proptype(protoPB::ZhiXueCao);
    (*bag.mutable_props())[protoPB::ZhiXueCao].set_count(2);
    (*bag.mutable_props())[protoPB::Sword].set_proptype(protoPB::Sword);
    (*bag.mutable_props())[protoPB::Sword].set_count(1);
    role.set_bag(bag.SerializeAsString());
    return role;
}

class RoleTopTest : public MatchTest {
  protected:
    // Enters with ann at 80 blood as the local role and bob at 70. The level is given to both, so
    // a test can pick one that has no maximum.
    GameScene& Enter(std::int32_t level = 1) {
        // Comes before the map reply, because the local role's bar writes its blood to the profile
        // as soon as it is built.
        Global::Instance().InitRoleInfos(Profile(80));
        GameScene& hub = EnterMatch("GameScene", 1);
        MapReply({RoleRecord(1, "ann", 0, 0, 80, level), RoleRecord(2, "bob", 30, 20, 70, level)});
        return hub;
    }
    // The place a bar should have: the point 16 units above the role, seen through the main camera
    // as it stands now. It has to be worked out after the frame, when the camera has moved.
    static engine::Vector2 Projected(const Role& r) {
        const engine::Vector3 p = r.transform().position();
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(p + engine::Vector3(0, 16, 0));
        return {s.x, s.y};
    }
    static engine::Vector2 BarAt(const RoleTop& top) {
        const engine::Vector3 p = top.topRoot->position();
        return {p.x, p.y};
    }
};

TEST_F(RoleTopTest, ABarShowsTheNameStaysOffScreenUntilPlacedThenFollowsWithTheCamerasView) {
    GameScene& hub = Enter();
    Role& me = *hub.LocalRole();
    RoleTop& top = *me.GetRoleTopComp();
    EXPECT_EQ(top.nameTxt->text(), "ann");
    EXPECT_EQ(hub.GetOtherRole(2)->GetRoleTopComp()->nameTxt->text(), "bob");
    // Projected from far below the map until the first placement: off the screen.
    EXPECT_TRUE(BarAt(top).x < 0.0f || BarAt(top).y < 0.0f);
    me.Move(EDirection::Right);
    for (int f = 0; f < 20; ++f) {
        Step();
        // Placed after the camera moved in the same frame: no lag behind the view.
        const engine::Vector2 want = Projected(me);
        EXPECT_NEAR(BarAt(top).x, want.x, 0.01f) << f;
        EXPECT_NEAR(BarAt(top).y, want.y, 0.01f) << f;
        // Bob stands still, but the view moves with the local role, so his bar has to shift on the
        // screen too.
        const engine::Vector2 other = Projected(*hub.GetOtherRole(2));
        EXPECT_NEAR(BarAt(*hub.GetOtherRole(2)->GetRoleTopComp()).x, other.x, 0.01f);
    }
}

// The maximum is 100. For ann, 80 and 30 stop at 100, less 130 stops at 0, and less 5 stays there,
// with the profile following. Bob goes from 70 to 50 and the profile keeps ann's 0.
TEST_F(RoleTopTest, BloodStaysWithinZeroAndTheMaximumAndOnlyTheLocalBarWritesTheProfile) {
    GameScene& hub = Enter();
    RoleTop& mine = *hub.LocalRole()->GetRoleTopComp();
    RoleTop& bobs = *hub.GetOtherRole(2)->GetRoleTopComp();
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 80);
    EXPECT_FLOAT_EQ(mine.progress->value(), 0.8f);
    mine.AddBlood(30);
    EXPECT_EQ(mine.CurrentBlood(), 100);
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 100);
    mine.SubBlood(130);
    EXPECT_EQ(mine.CurrentBlood(), 0);
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 0);
    mine.SubBlood(5);
    EXPECT_EQ(mine.CurrentBlood(), 0);
    bobs.SubBlood(20);
    EXPECT_EQ(bobs.CurrentBlood(), 50);
    EXPECT_FLOAT_EQ(bobs.progress->value(), 0.5f);
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 0);
    // A hit comes as a negative number, so -30 takes 30 and leaves 20.
    hub.GetOtherRole(2)->BeAttacked(-30);
    EXPECT_EQ(bobs.CurrentBlood(), 20);
    // A negative heal is ignored; it must not work as a hit.
    hub.GetOtherRole(2)->Heal(-5);
    EXPECT_EQ(bobs.CurrentBlood(), 20);
}

TEST_F(RoleTopTest, TheLocalRoleWritesTheProfileFromItsFirstBloodAPawnWithItsIdNever) {
    Global::Instance().InitRoleInfos(Profile(80));
    EnterMatch("GameScene", 1);
    MapReply({RoleRecord(1, "ann", 0, 0, 55)});
    // The profile said 80 and the map says 55; the map's number wins without any later change of
    // blood.
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 55);
    engine::GameObject& body = engine::GameObject::Create("pawn-1");
    Pawn& pawn = body.AddComponent<Pawn>();
    // The same id as the local player's. The bar must go by whether its owner is the local role,
    // or this pawn's 33 would end up in the profile.
    pawn.TargetID = 1;
    RoleTop& bar = engine::GameObject::Create("bar").AddComponent<RoleTop>();
    bar.Init(pawn, pawn.GetRoleSize());
    bar.SetBlood(33);
    EXPECT_EQ(bar.CurrentBlood(), 33);
    EXPECT_EQ(Global::Instance().RoleInfo->Blood(), 55);
}

// Added to 70, the largest int would overflow, and the smallest has no positive counterpart to
// subtract. Both must still end on the bar's limits, 100 and 0.
TEST_F(RoleTopTest, HealsAndHitsAtTheEndsOfTheIntRangeStayWithinTheBar) {
    GameScene& hub = Enter();
    Role& bob = *hub.GetOtherRole(2);
    RoleTop& bobs = *bob.GetRoleTopComp();
    bob.Heal(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(bobs.CurrentBlood(), 100);
    bobs.SetBlood(70);
    bob.BeAttacked(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(bobs.CurrentBlood(), 0);
}

// Level 99 has no maximum, so blood divided by it would be a division by zero. The bar shows full
// while there is blood and empty at 0.
TEST_F(RoleTopTest, ALevelWithoutAMaximumShowsAFullBarNotNaN) {
    GameScene& hub = Enter(99);
    RoleTop& bobs = *hub.GetOtherRole(2)->GetRoleTopComp();
    EXPECT_FALSE(std::isnan(bobs.progress->value()));
    EXPECT_FLOAT_EQ(bobs.progress->value(), 1.0f);
    bobs.SetBlood(0);
    EXPECT_FLOAT_EQ(bobs.progress->value(), 0.0f);
}

// At 0.48 s the text is still opaque, at 1.30 s it is still switched on, and at 1.44 s it is off.
TEST_F(RoleTopTest, ExpPopUpFadesAfterHalfASecondAndIsGoneAfterOnePointFour) {
    GameScene& hub = Enter();
    RoleTop& top = *hub.LocalRole()->GetRoleTopComp();
    top.ShowExp(2);
    EXPECT_EQ(top.expText->text(), "Exp +2");
    EXPECT_TRUE(top.expText->gameObject().activeSelf());
    harness_.StepSeconds(0.48f, kFrame);
    EXPECT_FLOAT_EQ(top.expText->color().a, 1.0f);
    harness_.StepSeconds(0.82f, kFrame);
    EXPECT_TRUE(top.expText->gameObject().activeSelf());
    harness_.StepSeconds(0.14f, kFrame);
    EXPECT_FALSE(top.expText->gameObject().activeSelf());
}

class PadTest : public MatchTest {
  protected:
    // Finds the pad in the entered scene and adds each direction it reports to got_, in order.
    void SetUp() override {
        GameScene& hub = EnterMatch("GameScene", 1);
        (void)hub;
        pad_ = engine::GameObject::FindObjectOfType<DirectionButton>();
        ASSERT_NE(pad_, nullptr);
        pad_->RegisterRoleMoveCallBack([this](EDirection d) { got_.push_back(d); });
    }
    engine::PointerEventData At(float dx, float dy) const {
        engine::PointerEventData e;
        e.position = pad_->Centre() + engine::Vector2(dx, dy);
        return e;
    }
    DirectionButton* pad_ = nullptr;
    std::vector<EDirection> got_;
};

// The larger of the two offsets decides, and a tie goes to up or down: 10, 10 is Up, while 10, -9
// is Right. At the centre both are 0, and a height of 0 counts as up. Distance plays no part, so
// 200, 1 is still Right.
TEST_F(PadTest, QuadrantsSendDiagonalsUpOrDownAndTheCentreUp) {
    const struct {
        float dx, dy;
        EDirection d;
    } cases[] = {{10, 10, EDirection::Up},     {10, -10, EDirection::Down}, {10, -9, EDirection::Right},
                 {0, 0, EDirection::Up},       {-10, 9, EDirection::Left},  {-10, 10, EDirection::Up},
                 {-10, -10, EDirection::Down}, {9, 10, EDirection::Up},     {200, 1, EDirection::Right}};
    for (const auto& c : cases) {
        EXPECT_EQ(pad_->GetDirection(pad_->Centre() + engine::Vector2(c.dx, c.dy)), c.d)
            << c.dx << "," << c.dy;
    }
}

// The press at 60, 5 reports Right, 70, 8 is Right again and reports nothing, 10, 80 reports Up,
// 300, 0 reports Right, and the release Stop: four in all.
TEST_F(PadTest, PressDragAndReleaseReportEachChangeOnceAndTheKnobStaysWithinReach) {
    ASSERT_TRUE(pad_->followerTran);
    EXPECT_FALSE(pad_->followerTran->gameObject().activeSelf());  // shown from the first press on
    auto e = At(60, 5);
    pad_->OnPointerDown(e);
    EXPECT_TRUE(pad_->followerTran->gameObject().activeSelf());
    e = At(70, 8);
    pad_->OnDrag(e);
    e = At(10, 80);
    pad_->OnDrag(e);
    e = At(300, 0);
    pad_->OnDrag(e);
    const engine::Vector3 knob = pad_->followerTran->position();
    // The finger is 300 from the centre, but the knob stops at 128.
    EXPECT_NEAR(knob.x - pad_->Centre().x, 128.0f, 0.01f);
    EXPECT_NEAR(knob.y - pad_->Centre().y, 0.0f, 0.01f);
    pad_->OnPointerUp(e);
    // The release sends the knob back to the centre and leaves it visible.
    EXPECT_TRUE(pad_->followerTran->gameObject().activeSelf());
    EXPECT_EQ(got_, (std::vector<EDirection>{EDirection::Right, EDirection::Up, EDirection::Right,
                                             EDirection::Stop}));
    EXPECT_NEAR(pad_->followerTran->position().x, pad_->Centre().x, 0.01f);
    // A second press the same way reports again.
    e = At(60, 5);
    pad_->OnPointerDown(e);
    pad_->OnPointerUp(e);
    // Four from before, then Right and Stop. The release has to forget the last direction, or this
    // press would count as no change.
    EXPECT_EQ(got_.size(), 6u);
    EXPECT_EQ(got_[4], EDirection::Right);
}

}  // namespace
