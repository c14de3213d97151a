// The shop scene headless: the avatar, its walking, the zones and their panels.
#include "shop/MallScene.h"

#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "frontend/loading/Loading.h"
#include "shop/LocalRole.h"
#include "shop/PropMakePanel.h"
#include "shop/UINormalMall.h"
#include "tests/shop/ShopPanelSupport.h"
#include "world/actors/Role.h"
#include "world/camera/CameraFollower.h"

using namespace shoptest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MallSceneTest : public ShopPanelTest {
  protected:
    void Enter(bool logIn = true) {
        engine::PhysicsWorld::Install(harness_.engine());
        engine::RenderSystem::Install(harness_.engine());
        if (logIn) LogIn(Profile(100, {{protoPB::Sword, 1}}, {{protoPB::YellowPaper, 2}}));
        ASSERT_TRUE(harness_.LoadScene("Mall"));
        harness_.Step(kFrame);
        role_ = engine::GameObject::FindObjectOfType<LocalRole>();
        ASSERT_NE(role_, nullptr);
    }
    engine::Vector3 Position() const { return role_->transform().position(); }
    void Place(float x, float z) {
        role_->transform().SetPosition({x, 0.0f, z});
        harness_.StepFrames(3, kFrame);
    }
    // Walks in a direction for a time, at a frame rate.
    void Walk(EDirection d, float seconds, float dt = kFrame) {
        role_->Move(d);
        harness_.StepSeconds(seconds, dt);
        role_->Move(EDirection::Stop);
    }
    static UINormalMall* Shop() { return engine::GameObject::FindObjectOfType<UINormalMall>(); }
    static PropMakePanel* Crafting() { return engine::GameObject::FindObjectOfType<PropMakePanel>(); }

    LocalRole* role_ = nullptr;
};

TEST_F(MallSceneTest, TheAvatarStartsAtTheStartPointWithoutItsMatchRole) {
    MallTrigger::IsInMall = true;  // left over from a visit that ended with a panel open
    Enter();
    EXPECT_FALSE(MallTrigger::IsInMall);
    EXPECT_EQ(role_->GetComponent<::Role>(), nullptr);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
    const auto start = engine::GameObject::Find("StartPoint")->transform().position();
    EXPECT_EQ(Position(), start);
    auto* camera = engine::GameObject::FindObjectOfType<CameraFollower>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Followed(), &role_->transform());
    EXPECT_EQ(camera->cameraHeight, MallScene::CameraHeight);
    // Raised after it woke: it keeps the offset of the height 100.
    EXPECT_NEAR(camera->zOffset, 46.63f, 0.01f);
    harness_.Step(kFrame);
    const engine::Vector3 at = camera->transform().position();
    EXPECT_FLOAT_EQ(at.y, 120.0f);
    EXPECT_NEAR(start.z - at.z, 46.63f, 0.01f);
    EXPECT_FLOAT_EQ(at.x, start.x);
    EXPECT_EQ(role_->roleSize, engine::Vector3(10, 0, 10));
    EXPECT_TRUE(role_->raycastOrginFront && role_->raycastOrginBack);
}

TEST_F(MallSceneTest, ThePadWalksTheAvatarAtOneUnitAFrameAtSixtyFrames) {
    Enter();
    const auto start = Position();
    // Press the pad below its centre: Down, until released.
    const engine::Vector2 centre = ui_.CenterOf("MainUI/DirectionPad");
    ui_.PointerDown(centre + engine::Vector2(0, -60));
    harness_.StepFrames(30, kFrame);
    EXPECT_NEAR(start.z - Position().z, 30.0f, 1.01f);
    EXPECT_NEAR(role_->transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_TRUE(role_->ani->GetBool("IsMove"));
    ui_.PointerUp(centre + engine::Vector2(0, -60));
    const auto stopped = Position();
    harness_.StepFrames(10, kFrame);
    EXPECT_EQ(Position(), stopped);
    EXPECT_EQ(role_->curVelocity, engine::Vector3(0));
    EXPECT_FALSE(role_->ani->GetBool("IsMove"));
    // Facing follows the direction; Stop keeps it.
    struct Case {
        EDirection d;
        float yaw;
        engine::Vector3 velocity;
    };
    for (const Case& c : {Case{EDirection::Up, 0, {0, 0, 1}}, Case{EDirection::Right, 90, {1, 0, 0}},
                          Case{EDirection::Left, 270, {-1, 0, 0}}}) {
        role_->Move(c.d);
        EXPECT_NEAR(role_->transform().eulerAngles().y, c.yaw, 0.01f);
        EXPECT_EQ(role_->curVelocity, c.velocity);
    }
    // Walking without the match role the template carried writes no error.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
    role_->Move(EDirection::Stop);
    EXPECT_NEAR(role_->transform().eulerAngles().y, 270.0f, 0.01f);
}

TEST_F(MallSceneTest, TheWalkingSpeedDoesNotDependOnTheFrameRate) {
    Enter();
    for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        Place(-40, -60);
        Walk(EDirection::Right, 0.5f, dt);
        EXPECT_NEAR(Position().x - (-40.0f), 30.0f, 2.5f);
    }
}

TEST_F(MallSceneTest, AStaticObstacleStopsTheAvatarAndAnotherDirectionFreesIt) {
    Enter();
    // The fountain stands at z -70..-54 across x 42..58; walk down onto it.
    Place(50, -20);
    Walk(EDirection::Down, 1.0f);
    const float front = Position().z;
    EXPECT_GE(front, -54.0f);
    EXPECT_LT(front, -52.9f);
    Walk(EDirection::Down, 0.5f);
    EXPECT_EQ(Position().z, front);
    // A long frame does not carry it through either.
    Place(50, -20);
    Walk(EDirection::Down, 1.0f, 0.25f);
    EXPECT_GE(Position().z, -54.0f);
    Walk(EDirection::Left, 0.25f);
    EXPECT_LT(Position().x, 40.0f);
}

TEST_F(MallSceneTest, ZonesOpenTheirPanelOneAtATime) {
    Enter();
    // Into the pharmacy zone from below.
    Place(-75, -20);
    Walk(EDirection::Up, 0.5f);
    UINormalMall* shop = Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mallType, protoPB::PharmacyTag);
    EXPECT_EQ(shop->transform().parent(), &engine::GameObject::Find("mall/UIPanels")->transform());
    auto* canvas = shop->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), MallTrigger::PanelSortingOrder);
    EXPECT_TRUE(MallTrigger::IsInMall);
    // On into the crafting zone while it is open: nothing.
    Place(0, 25);
    EXPECT_EQ(Crafting(), nullptr);
    // Closing it does not open the zone the avatar stands in; entering again does.
    shop->closeBtn->Press();
    harness_.StepFrames(3, kFrame);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(Crafting(), nullptr);
    Place(0, -20);
    Place(0, 25);
    ASSERT_NE(Crafting(), nullptr);
    EXPECT_EQ(Crafting()->mallType, protoPB::MakePropTag);
    // The weapon page is a shop panel too.
    Crafting()->closeBtn->Press();
    Place(75, 15);
    ASSERT_NE(Shop(), nullptr);
    EXPECT_EQ(Shop()->mallType, protoPB::WeaponTag);
}

TEST_F(MallSceneTest, PagesWithoutAPanelOpenNothing) {
    Enter();
    auto* zone = engine::GameObject::Find("Zones/PharmacyZone")->GetComponent<MallTrigger>();
    for (const auto tag : {protoPB::MainMallTag, protoPB::TagNone, static_cast<protoPB::EMallTag>(9)}) {
        SCOPED_TRACE(tag);
        zone->mallTag = tag;
        EXPECT_EQ(zone->getPanelPrefab(), nullptr);
        Place(-75, 15);
        Place(-75, -30);
        EXPECT_EQ(Shop(), nullptr);
        EXPECT_FALSE(MallTrigger::IsInMall);
    }
}

TEST_F(MallSceneTest, LeavingWithAPanelOpenKeepsTheZonesWorkingNextVisit) {
    Enter();
    Place(-75, 15);
    ASSERT_NE(Shop(), nullptr);
    // The scene ends under the open panel (a restart, say): its close button never ran.
    Enter(false);
    EXPECT_EQ(Shop(), nullptr);
    Place(75, 15);
    EXPECT_NE(Shop(), nullptr);
}

TEST_F(MallSceneTest, TheBackButtonLeadsToTheLobbyThroughTheLoadingScene) {
    Enter();
    ASSERT_TRUE(ui_.Tap("MainUI/BackBtn"));
    harness_.Step(kFrame);
    EXPECT_EQ(Loading::NextSceneName, "Lobby");
    EXPECT_EQ(ActiveScene(), "Loading");
    // The shop scene is in no room: leaving it asks the server nothing.
    harness_.StepFrames(5, kFrame);
    for (const Package& p : server_.Received()) EXPECT_NE(p.GetCmd(), protoPB::ExitRoom);
}

TEST_F(MallSceneTest, APurchaseAnsweredAfterLeavingTheSceneStillReachesTheProfile) {
    Enter();
    server_.SetAutoReply(false);
    Place(-75, 15);
    UINormalMall* mall = Shop();
    ASSERT_NE(mall, nullptr);
    const auto cells = Cells(mall->mallContent);
    ASSERT_FALSE(cells.empty());
    cells[0]->OnClickEvent();
    mall->countSlider->SetValue(2);
    mall->buyBtn->Press();
    Settle();
    // Away before the reply (the panel covers the back button here).
    engine::GameObject::FindObjectOfType<MallScene>()->BackToLobby();
    harness_.Step(kFrame);
    ASSERT_EQ(ActiveScene(), "Loading");
    protoPB::MallBuyResponse res;
    res.set_err(protoPB::SE_NoneErr);
    res.set_tag(protoPB::PharmacyTag);
    res.set_productid(1);
    res.set_count(2);
    const std::string bytes = res.SerializeAsString();
    server_.SendToClient(
        Package(protoPB::MallRequest, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    Settle();
    EXPECT_EQ(Role().Coin(), 40);
    EXPECT_EQ(PropCount(protoPB::ZhiXueCao), 2);
}

}  // namespace
