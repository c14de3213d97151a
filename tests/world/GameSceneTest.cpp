/*
 * Runs a match scene on the simulated clock and checks how its hub reacts to server messages. Most
 * tests call EnterMatch, which makes the client, loads the scene and steps the first frame, then
 * pass serialized messages straight to the client's dispatcher through MapReply or Deliver. The
 * results are read back from the hub's roles and props, from captured log lines and from the
 * packages left in the send queue. Time moves only when a test steps the harness, so checks made
 * right after a delivery see what the handler did by itself, and later ones see what the frames
 * added.
 */
#include "engine/audio/AudioListener.h"
#include "engine/core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "tests/world/MatchTestSupport.h"
#include "world/actors/OperationComponent.h"
#include "world/camera/CameraFollower.h"
#include "world/hud/DirectionButton.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/movement/MoveComponent.h"
#include "world/props/MapPropComp.h"
#include "world/props/PropStatic.h"

using namespace matchtest;

namespace {

class GameSceneTest : public MatchTest {};

TEST_F(GameSceneTest, StartRegistersTheSixHandlersAsksForTheMapAndRemovesThemWithTheScene) {
    MakeClient(2);
    harness_.LoadScene("GameScene");
    harness_.Step(kFrame);
    for (auto code : GameScene::HandlerCodes()) EXPECT_TRUE(client_->cmdNotify->HasCallBack(code)) << code;
    // Sent empties the whole send queue, not just the packages of this code, so keep the result; a
    // second call for another code would find nothing from before.
    const auto sent = Sent(protoPB::MapPropInfos);
    ASSERT_EQ(sent.size(), 1u);
    protoPB::RequestMapInfo req;
    ASSERT_TRUE(req.ParseFromArray(sent[0].GetData().data(), static_cast<int>(sent[0].GetData().size())));
    EXPECT_EQ(req.mapid(), 1);
    // Leaving and entering again registers anew without a failure.
    engine::LogCapture log;
    // The new hub claims the same codes as the old one. A code still held by the old hub would
    // show up as an error in the log, so a zero count means they were released in time.
    harness_.LoadScene("CaveScene");
    harness_.Step(kFrame);
    for (auto code : GameScene::HandlerCodes()) EXPECT_TRUE(client_->cmdNotify->HasCallBack(code));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    harness_.LoadScene("Lobby");
    harness_.Step(kFrame);
    for (auto code : GameScene::HandlerCodes()) EXPECT_FALSE(client_->cmdNotify->HasCallBack(code));
}

TEST_F(GameSceneTest, MapReplyBuildsRolesInOrderAndBindsTheLocalOneWhereverItStands) {
    // Covers the local player's record standing first (index 0, id 1) and last (index 2, id 3) in
    // the same three-record reply.
    for (int localIndex : {0, 2}) {
        SCOPED_TRACE(localIndex);
        // EnterMatch uses the id it is given only when there is no client yet, so the pointer must
        // be cleared for the second pass to play as id 3.
        client_ = nullptr;
        GameScene& hub = EnterMatch("GameScene", localIndex == 0 ? 1 : 3);
        MapReply({RoleRecord(1, "ann", -20, 0), RoleRecord(2, "bob", 0, 10), RoleRecord(3, "cy", 20, -10)});
        const std::int32_t local = localIndex == 0 ? 1 : 3;
        Role* me = hub.LocalRole();
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->idInRoom, local);
        EXPECT_TRUE(me->IsLocalRole());
        // Three records less the local one. The local role is reached through LocalRole and
        // GetRole, never through RoleDict or GetOtherRole.
        EXPECT_EQ(hub.RoleDict().size(), 2u);
        EXPECT_EQ(hub.RoleDict().count(local), 0u);
        EXPECT_EQ(hub.GetRole(local), me);
        EXPECT_EQ(hub.GetOtherRole(local), nullptr);
        Role* bob = hub.GetOtherRole(2);
        ASSERT_NE(bob, nullptr);
        EXPECT_EQ(bob->gameObject().name(), "Role-2");
        EXPECT_EQ(bob->PawnName, "bob");
        EXPECT_EQ(bob->TargetID, 2);
        EXPECT_FALSE(bob->IsLocalRole());
        // The record's y becomes the world's z: bob was sent at (0, 10), so he stands at z = 10.
        EXPECT_FLOAT_EQ(Pos(*bob).z, 10.0f);
        // Listener on the local role, the camera's off; the camera follows it; the pad drives it.
        EXPECT_NE(me->GetComponent<engine::AudioListener>(), nullptr);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        auto* camListener = cam->GetComponent<engine::AudioListener>();
        ASSERT_NE(camListener, nullptr);
        EXPECT_FALSE(camListener->enabled());
        auto* follower = engine::GameObject::FindObjectOfType<CameraFollower>();
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(follower->Followed(), &me->transform());
        engine::PointerEventData press;
        ASSERT_NE(hub.MainSceneUI(), nullptr);
        auto* pad = engine::GameObject::FindObjectOfType<DirectionButton>();
        ASSERT_NE(pad, nullptr);
        pad->OnPointerDown(press);
        EXPECT_NE(me->direction, EDirection::Stop);
        harness_.LoadScene("Lobby");
        harness_.Step(kFrame);
        // The client outlives scene loads, so it has to be destroyed by hand before the next pass
        // makes another. The lobby is loaded first so that the hub leaves while its client still
        // exists.
        engine::Object::DestroyImmediate(client_->gameObject());
    }
}

TEST_F(GameSceneTest, NewRoleInKeepsTheNameReplacesAnOldRoleAndIgnoresTheLocalId) {
    GameScene& hub = EnterMatch("GameScene", 1);
    MapReply({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 10, 0)});
    Role* oldBob = hub.GetOtherRole(2);
    ASSERT_NE(oldBob, nullptr);
    // Handles can still be asked about the old objects once they are destroyed; oldBob must not be
    // dereferenced after the delivery below.
    engine::Handle<engine::GameObject> oldObj(oldBob->gameObject());
    engine::Handle<engine::GameObject> oldBar(oldBob->GetRoleTopComp()->gameObject());
    Deliver(protoPB::NewRoleIn, Bytes(RoleRecord(2, "bob2", 30, 0)));
    harness_.Step(kFrame);
    EXPECT_FALSE(oldObj.IsAlive());
    EXPECT_FALSE(oldBar.IsAlive());
    Role* bob = hub.GetOtherRole(2);
    ASSERT_NE(bob, nullptr);
    // A role that joins late is called plain "Role", while one built from the map reply carries
    // its id, as in "Role-2". Find roles by id, not by object name.
    EXPECT_EQ(bob->gameObject().name(), "Role");
    EXPECT_EQ(bob->PawnId(), 2);
    EXPECT_EQ(bob->PawnName, "bob2");

    engine::LogCapture log;
    Role* me = hub.LocalRole();
    Deliver(protoPB::NewRoleIn, Bytes(RoleRecord(1, "imposter", 50, 50)));
    EXPECT_EQ(hub.LocalRole(), me);
    EXPECT_EQ(hub.GetOtherRole(1), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NewRoleIn for the local player ignored: 1"));
}

TEST_F(GameSceneTest, ASecondRecordOfTheLocalPlayerReplacesTheFirstSoOneRoleListensAndReports) {
    GameScene& hub = EnterMatch("GameScene", 1);
    engine::LogCapture log;
    protoPB::MapInfoResponse map;
    // Id 1 comes twice, at (0, 0) and then at (-30, 20). The later record must win, which is why x
    // = -30 is expected below.
    for (const auto& r :
         {RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 10, 0), RoleRecord(1, "ann", -30, 20)})
        *map.add_roleinfolist() = r;
    // Through the receive queue, so the reply is handled inside a frame as it is in play.
    client_->RecvPackageQueue->Enqueue(Package(protoPB::MapPropInfos, Bytes(map)));
    Step(2);
    std::vector<Role*> locals;
    for (Role* r : engine::GameObject::FindObjectsOfType<Role>()) {
        if (r->IsLocalRole()) locals.push_back(r);
    }
    ASSERT_EQ(locals.size(), 1u);
    EXPECT_EQ(locals[0], hub.LocalRole());
    EXPECT_FLOAT_EQ(Pos(*locals[0]).x, -30.0f);
    // One listener is on the local role and one on the camera; the search counts the camera's even
    // though it is disabled. A leftover first role would make it three.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<engine::AudioListener>().size(), 2u);  // camera's, off
    const auto reports = MoveReports();
    // A replaced role that was still active would send a report of its own, from x = 0.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].x(), -30.0f);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "a second role for the local player"));
}

TEST_F(GameSceneTest, AHubThatCouldNotRegisterACodeLeavesThatCodesOwnerInPlace) {
    MakeClient(1);
    int foreign = 0;
    // Takes the code before the scene loads, so the hub's own registration for it fails.
    client_->cmdNotify->RegisterCallBack(protoPB::GameEvent, [&foreign](const Package&) { ++foreign; });
    engine::LogCapture log;
    harness_.LoadScene("GameScene");
    harness_.Step(kFrame);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "match handler not registered"));
    harness_.LoadScene("Lobby");
    harness_.Step(kFrame);
    for (auto code : GameScene::HandlerCodes()) {
        // Compares two booleans: GameEvent must still have a callback, and every other code must
        // have none.
        EXPECT_EQ(client_->cmdNotify->HasCallBack(code), code == protoPB::GameEvent) << code;
    }
    // HasCallBack only tells that some callback is there; the delivery proves it is the foreign
    // one.
    Deliver(protoPB::GameEvent, {});
    EXPECT_EQ(foreign, 1);
}

TEST_F(GameSceneTest, LocalEchoAppliesInTheHandlerOthersWaitOnePerFrame) {
    GameScene& hub = EnterMatch("GameScene", 1);
    MapReply({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    Role* bob = hub.GetOtherRole(2);
    ASSERT_NE(bob, nullptr);
    harness_.Step(kFrame);
    // Both echoes are delivered with no frame between them, so they pile up in bob's queue.
    Deliver(protoPB::ReqOperate, Bytes(MoveEcho(2, EDirection::Up, 40, 0)));
    Deliver(protoPB::ReqOperate, Bytes(MoveEcho(2, EDirection::Right, 40, 3)));
    EXPECT_EQ(bob->OpComp()->OpQueue.size(), 2u);
    Step();
    EXPECT_EQ(bob->OpComp()->OpQueue.size(), 1u);
    EXPECT_EQ(bob->direction, EDirection::Stop);  // taken this frame, acts from the next
    // The second frame acts on Up, taken in the first, and takes Right out of the queue. The queue
    // is therefore empty one frame before Right shows in the direction.
    Step();
    EXPECT_EQ(bob->OpComp()->OpQueue.size(), 0u);
    EXPECT_EQ(bob->direction, EDirection::Up);
    // An echo naming nobody is dropped.
    Deliver(protoPB::ReqOperate, Bytes(MoveEcho(9, EDirection::Up, 0, 0)));
    EXPECT_EQ(bob->OpComp()->OpQueue.size(), 0u);
}

TEST_F(GameSceneTest, ARoleTemplateWithoutItsRoleIsLoggedAndSkipped) {
    GameScene& hub = EnterMatch("GameScene", 1);
    // Swapped after the hub has started but before the reply, since the roles are built from this
    // template when the reply is handled.
    hub.rolePrefab = engine::TemplateRef("Prefab/Role/Ghost/ghost");
    engine::LogCapture log;
    MapReply({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 10, 0)});
    EXPECT_EQ(hub.LocalRole(), nullptr);
    EXPECT_TRUE(hub.RoleDict().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "role template without Role: Prefab/Role/Ghost/ghost"));
}

TEST_F(GameSceneTest, MapPropsWithoutTemplatesAreLoggedAndTheRolesStillCome) {
    GameScene& hub = EnterMatch("GameScene", 1);
    protoPB::MapInfoResponse map;
    auto* prop = map.add_proplist();
    // The prop cannot be built, and that must not stop the handler from building the roles of the
    // same message.
    prop->set_propid(7);
    prop->mutable_prop()->set_proptype(protoPB::TaurenAttack);
    *map.add_roleinfolist() = RoleRecord(1, "ann", 0, 0);
    engine::LogCapture log;
    Deliver(protoPB::MapPropInfos, Bytes(map));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "prop prefab is null:TaurenAttack"));
    EXPECT_NE(hub.LocalRole(), nullptr);
    // The scene has no activity areas, so no pawn list is asked for.
    EXPECT_TRUE(Sent(protoPB::ReqAllAIData).empty());
}

TEST_F(GameSceneTest, EffectEntriesReachRolesSkipTheCauseAndRangeCheckTheState) {
    GameScene& hub = EnterMatch("GameScene", 1);
    MapReply({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 10, 0)});
    google::protobuf::RepeatedPtrField<protoPB::EffectRes> list;
    auto* freeze = list.Add();
    freeze->set_targettype(protoPB::Role);
    freeze->set_targetid(2);
    freeze->set_state(protoPB::Freeze);
    freeze->set_x(30);
    freeze->set_y(5);
    // Matches the cause passed to DoEffect below in both id (4) and type (Trigger), so this entry
    // is skipped.
    auto* self = list.Add();
    self->set_targettype(protoPB::Trigger);
    self->set_targetid(4);
    self->set_state(protoPB::Dead);
    auto* ready = list.Add();
    ready->set_targettype(protoPB::ReadyTrigger);
    ready->set_targetid(1);
    hub.DoEffect(list, 4, protoPB::Trigger);
    Role* bob = hub.GetOtherRole(2);
    // The state changes within the call, but the position is given 0.25 s to arrive. The entry's x
    // and y land on the world's x and z: (30, 5).
    EXPECT_EQ(bob->ActiveState().GetState(), protoPB::Freeze);
    harness_.StepSeconds(0.25f, kFrame);
    EXPECT_NEAR(Pos(*bob).x, 30.0f, 1e-3);
    EXPECT_NEAR(Pos(*bob).z, 5.0f, 1e-3);

    engine::LogCapture log;
    list.Clear();
    auto* bad = list.Add();
    bad->set_targettype(protoPB::Role);
    bad->set_targetid(2);
    // A number outside the known states must leave the role as it was, so bob keeps Freeze from
    // the first call.
    bad->set_state(77);
    hub.DoEffect(list, 0, protoPB::TargetNone);
    EXPECT_EQ(bob->ActiveState().GetState(), protoPB::Freeze);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "effect with unknown role state 77"));
}

}  // namespace

namespace {

// Follows the hub's coroutine that looks for a dead ghost's prop, which may spawn after the death
// message.
class GhostDeathTest : public MatchTest {};

TEST_F(GhostDeathTest, APropSpawnedLateIsFoundAtTheThirdLookAndRemovedASecondLater) {
    GameScene& hub = EnterMatch("GameScene", 1);
    protoPB::GEGuardianGhostDead ggd;
    ggd.set_propid(42);
    // Starts before the prop exists, so the first looks find nothing. The prop is added at 0.5 s
    // under the same id, 42.
    hub.StartCoroutine(hub.DelayGhostDeadEffect(ggd));
    harness_.StepSeconds(0.5f, kFrame);
    auto& prop = engine::GameObject::Create("GhostProp");
    prop.AddComponent<PropStatic>();
    hub.PropMap()->AddProp(42, prop);
    engine::Handle<engine::GameObject> held(prop);
    prop.transform().SetPosition({12, 0, -8});
    harness_.StepSeconds(0.14f, kFrame);  // found at 0.6 s; removal due at 1.6 s
    // The flash bursts where the prop stood, and its ring outlasts the burst.
    engine::GameObject* flash = engine::GameObject::Find("GhostFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->transform().position(), engine::Vector3(12, 0, -8));
    auto* burst = flash->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->particleCount(), 0);
    engine::Handle<engine::GameObject> shown(*flash);
    // The clock goes from 0.64 s to 1.14 s, before the removal at 1.6 s; the next half second
    // reaches 1.64 s, just past it.
    harness_.StepSeconds(0.5f, kFrame);
    EXPECT_TRUE(held.IsAlive());
    harness_.StepSeconds(0.5f, kFrame);
    EXPECT_FALSE(held.IsAlive());
    // The map must drop its entry along with the object, or a lookup would return a destroyed
    // prop.
    EXPECT_EQ(hub.PropMap()->GetProp(42), nullptr);
    harness_.StepSeconds(3.8f, kFrame);  // 5.4 s: the copy ends at 5.6 s
    EXPECT_TRUE(shown.IsAlive());
    // Reaches 5.84 s, past the flash's end at 5.6 s.
    harness_.StepSeconds(0.4f, kFrame);
    EXPECT_FALSE(shown.IsAlive());
}

TEST_F(GhostDeathTest, APropNeverSpawnedIsLookedForFiveTimesAndNothingFails) {
    GameScene& hub = EnterMatch("GameScene", 1);
    protoPB::GEGuardianGhostDead ggd;
    ggd.set_propid(43);
    engine::LogCapture log;
    hub.StartCoroutine(hub.DelayGhostDeadEffect(ggd));
    // Long enough for all five looks to be used up. A routine still looking would find the late
    // prop and remove it within the second stepped below.
    harness_.StepSeconds(2.2f, kFrame);
    auto& late = engine::GameObject::Create("LateProp");
    late.AddComponent<PropStatic>();
    hub.PropMap()->AddProp(43, late);
    harness_.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(hub.PropMap()->GetProp(43), &late);  // the routine had ended
    // Giving up on a prop that never came is a normal outcome and must not be logged as an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
