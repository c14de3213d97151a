/*
 * Moves roles through trigger volumes and feeds server results to plates, boxes, doors, traps and
 * mission zones, then checks what the client sends and what it changes. The two directions are
 * separate: the local role's entry or exit produces ReqOperate packages, which Reports decodes,
 * while a plate moves when DoTriggerEffect or an echo says so. From a plate the effect can run on
 * to its doors, and from a door to its mission zone. A walk is a new position plus a few frames,
 * as zones notice roles while the clock runs.
 */
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/OperationTestSupport.h"
#include "world/triggerops/DoorWall.h"
#include "world/triggerops/DungeonDoor.h"
#include "world/triggerops/MissionTrigger.h"
#include "world/triggerops/TaijiBox.h"
#include "world/triggerops/TriggerOpManager.h"
#include "world/triggers/BloodPool.h"
#include "world/triggers/PropTrigger.h"
#include "world/triggers/ReadyTrigger.h"
#include "world/triggers/TriggerManager.h"

using namespace matchtest;

namespace {

// One decoded operation. The payload is parsed as an OpTrigger whatever the type, so the tests
// read trigger for plate operations and just the type for a prop trap.
struct Report {
    protoPB::EOpType type;
    protoPB::OpTrigger trigger;
};

// A zone with a trigger volume of 20 x 16 x 20 standing on the ground.
engine::GameObject& Zone(const std::string& name, float x, float z) {
    engine::GameObject& go = engine::GameObject::Create(name);
    auto& box = go.AddComponent<engine::BoxCollider>();
    // The centre at 8 with a height of 16 puts the volume from 0 to 16. Sideways it reaches 10
    // each way, so a zone at z 40 runs from 30 to 50: a role at 33 or 48 is inside, one at 0
    // outside.
    box.SetCenter({0.0f, 8.0f, 0.0f});
    box.SetSize({20.0f, 16.0f, 20.0f});
    box.isTrigger = true;
    go.transform().SetPosition({x, 0.0f, z});
    return go;
}

// Builds the zone first, hangs a Top at height 1.5 under it and adds the plate component last. The
// id is passed on through the object's name alone, as in Plate-11, and a plate's reports carry it,
// so the name has to keep this form. moveableObj is the part that goes down and up.
template <class T>
T& Plate(std::int32_t id, float x, float z) {
    engine::GameObject& go = Zone("Plate-" + std::to_string(id), x, z);
    engine::GameObject& top = engine::GameObject::Create("Top");
    top.transform().SetParent(&go.transform(), false);
    top.transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    T& plate = go.AddComponent<T>();
    plate.moveableObj = top;
    return plate;
}

float TopY(const Trigger& t) {
    const engine::GameObject* top = t.moveableObj.Get();
    return top != nullptr ? top->transform().position().y : -1000.0f;
}

}  // namespace

class TriggerTest : public OperationTest {
  protected:
    void SetUp() override {
        // The other role waits at z -80, outside the zones that the tests put up around z 40.
        local_ = &EnterWith({RoleRecord(1, "me", 0, 0), RoleRecord(2, "other", 0, -80)});
        other_ = hub_->GetOtherRole(2);
        ASSERT_NE(other_, nullptr);
        Sent(protoPB::ReqOperate);
    }

    void WalkTo(Role& r, float x, float z, int frames = 2) {
        // The role is set down at the point and does not cross the ground in between, so a zone on
        // the way is not entered. The frames give the zones time to see it; door tests pass more
        // of them for the swing.
        r.transform().SetPosition({x, 0.0f, z});
        Step(frames);
    }

    std::vector<Report> Reports() {
        std::vector<Report> out;
        for (const Package& p : Sent(protoPB::ReqOperate)) {
            protoPB::OperatePackage op;
            op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
            if (op.optype() == protoPB::Move) continue;
            Report r{op.optype(), {}};
            r.trigger.ParseFromString(op.data());
            out.push_back(r);
        }
        return out;
    }

    Role* local_ = nullptr;
    Role* other_ = nullptr;
};

TEST_F(TriggerTest, TheLocalRoleReportsEntryAndExitByTheKindOfPlate) {
    struct Case {
        const char* kind;
        std::optional<protoPB::EOpType> sent;
    };
    // An empty optional stands for a kind that sends nothing: a blood pool is entered and left
    // without a word to the server.
    const Case cases[] = {{"Trigger", protoPB::OnTrigger},
                          {"ReadyTrigger", protoPB::OnReadyTrigger},
                          {"BloodPool", std::nullopt}};
    std::int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Trigger* plate = std::string(c.kind) == "Trigger" ? &Plate<Trigger>(++id, 0, 40)
                         : std::string(c.kind) == "ReadyTrigger"
                             ? static_cast<Trigger*>(&Plate<ReadyTrigger>(++id, 0, 40))
                             : &Plate<BloodPool>(++id, 0, 40);
        Step();
        // x 3 and z 42 differ from the plate's own 0 and 40, so the report is seen to carry the
        // role's position, with the world's z in y.
        WalkTo(*local_, 3, 42);
        const auto in = Reports();
        WalkTo(*local_, 0, 0);
        const auto out = Reports();
        if (!c.sent) {
            EXPECT_TRUE(in.empty());
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_EQ(in.size(), 1u);
            EXPECT_EQ(in[0].type, *c.sent);
            EXPECT_EQ(in[0].trigger.triggerid(), id);
            EXPECT_TRUE(in[0].trigger.state());
            EXPECT_FLOAT_EQ(in[0].trigger.x(), 3.0f);
            EXPECT_FLOAT_EQ(in[0].trigger.y(), 42.0f);
            ASSERT_EQ(out.size(), 1u);
            EXPECT_FALSE(out[0].trigger.state());
        }
        // The client never moves the plate itself.
        EXPECT_FLOAT_EQ(TopY(*plate), 1.5f);
        engine::Object::DestroyImmediate(plate->gameObject());
    }
}

TEST_F(TriggerTest, AnotherRoleSendsNothingAndADownPlateReportsOnlyTheExit) {
    Trigger& plate = Plate<Trigger>(20, 0, 40);
    Step();
    WalkTo(*other_, 0, 40);
    WalkTo(*other_, 0, -80);
    EXPECT_TRUE(Reports().empty());
    // With the plate already down, entering sends nothing, while leaving is still reported.
    plate.DoTriggerEffect(1);
    WalkTo(*local_, 0, 40);
    EXPECT_TRUE(Reports().empty());
    WalkTo(*local_, 0, 0);
    const auto out = Reports();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].trigger.state());
}

TEST_F(TriggerTest, ServerStatesMoveThePlateOnceAndIgnoreUnknownValues) {
    Trigger& plate = Plate<Trigger>(21, 0, 40);
    struct Case {
        int state;
        float topY;
        protoPB::ETriggerState cur;
    };
    // The cases run in order on one plate. State 1 lowers the top by 3, from 1.5 to -1.5; a second
    // 1 must not take it to -4.5. The value 2 changes neither height nor state, and a repeated 0
    // must not lift it above 1.5.
    const Case cases[] = {{1, -1.5f, protoPB::ESOnTrigger},
                          {1, -1.5f, protoPB::ESOnTrigger},
                          {2, -1.5f, protoPB::ESOnTrigger},
                          {0, 1.5f, protoPB::ESExitTrigger},
                          {0, 1.5f, protoPB::ESExitTrigger}};
    for (const Case& c : cases) {
        plate.DoTriggerEffect(c.state);
        EXPECT_FLOAT_EQ(TopY(plate), c.topY) << c.state;
        EXPECT_EQ(plate.curState, c.cur) << c.state;
    }
}

TEST_F(TriggerTest, ReadyPlatesFollowTheFlagAndOthersStayOn) {
    ReadyTrigger& ready = Plate<ReadyTrigger>(30, 0, 40);
    Trigger& plain = Plate<Trigger>(31, 40, 40);
    TriggerManager triggers({{30, engine::Handle<Trigger>(&ready)}, {31, engine::Handle<Trigger>(&plain)}});
    triggers.EnableReadyTrigger(false);
    EXPECT_FALSE(ready.gameObject().activeSelf());
    EXPECT_TRUE(plain.gameObject().activeSelf());
    triggers.EnableReadyTrigger(true);
    EXPECT_TRUE(ready.gameObject().activeSelf());
}

TEST_F(TriggerTest, TheEchoMovesTheShippedPlateAndOpensTheBoxItNames) {
    Trigger* plate = hub_->SceneTriggerMng()->GetTrigger(301);
    TriggerOp* box = hub_->TriggerOpMng()->GetTriggerOp(401);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hub_->FindTarget(protoPB::Trigger, 301), plate);
    EXPECT_EQ(hub_->FindTarget(protoPB::TriggerOp, 401), box);
    const float up = TopY(*plate);
    protoPB::OnTriggerRes res;
    res.set_triggerid(301);
    res.set_state(1);
    auto* e = res.add_effectreslist();
    e->set_targettype(protoPB::TriggerOp);
    e->set_targetid(401);
    e->set_state(1);
    // The repeated echo must change nothing: the top ends one offsetY lower, not two, and the box
    // stays at 1.
    Operation(Echo(protoPB::OnTrigger, 1, res));
    Operation(Echo(protoPB::OnTrigger, 1, res));
    EXPECT_FLOAT_EQ(TopY(*plate), up - plate->offsetY);
    EXPECT_EQ(box->State(), 1);
}

static protoPB::OpTriggerOpRes BoxRes(std::int32_t id, int state, std::vector<protoPB::EPropType> found) {
    protoPB::OpTriggerOpRes res;
    res.set_triggeropid(id);
    res.set_state(state);
    for (const protoPB::EPropType p : found) res.add_findprops(p);
    return res;
}

TEST_F(TriggerTest, EveryOperateEchoGivesWhatItFoundWhateverTheBoxsStateOrPast) {
    protoPB::OnTriggerRes plate;
    plate.set_triggerid(301);
    plate.set_state(1);
    auto* e = plate.add_effectreslist();
    e->set_targettype(protoPB::TriggerOp);
    e->set_targetid(401);
    e->set_state(1);
    Operation(Echo(protoPB::OnTrigger, 1, plate));
    ASSERT_EQ(hub_->TriggerOpMng()->GetTriggerOp(401)->State(), 1);
    // Opened by its plate, then operated open, shut, shut again, open, open again.
    std::int32_t herbs = ProfileProp(protoPB::ZhiXueCao);
    // The states cover a real change and a repeat in both directions. What the server found is
    // handed over in each round, so giving must not hang on the box changing state.
    for (const int state : {1, 0, 0, 1, 1}) {
        SCOPED_TRACE(state);
        Operation(Echo(protoPB::OperateTrigger, 1, BoxRes(401, state, {protoPB::ZhiXueCao})));
        EXPECT_EQ(ProfileProp(protoPB::ZhiXueCao), ++herbs);
        EXPECT_EQ(Toast(), "获得 止血草 × 1");
        EXPECT_EQ(hub_->TriggerOpMng()->GetTriggerOp(401)->State(), state);
    }
    // A box the registry does not hold still hands over what the server found.
    Operation(Echo(protoPB::OperateTrigger, 1, BoxRes(999, 0, {protoPB::ZhiXueCao, protoPB::Shoes})));
    EXPECT_EQ(ProfileProp(protoPB::ZhiXueCao), herbs + 1);
    EXPECT_EQ(ProfileProp(protoPB::Shoes), 1);
}

TEST_F(TriggerTest, ABoxGivenTheStateItHasPlaysNoSecondAnimationOrSound) {
    TriggerOp* box = hub_->TriggerOpMng()->GetTriggerOp(401);
    ASSERT_NE(box, nullptr);
    auto* animator = box->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(box->State(), protoPB::TopClose);
    // Counts the openbox plays recorded so far, so the sounds column below is a running total and
    // not a count per step.
    auto openSounds = [this] {
        int n = 0;
        for (const auto& p : engine::AudioSystem::Install(harness_.engine()).recorder()->plays())
            n += p.clip == "openbox" ? 1 : 0;
        return n;
    };
    struct Case {
        const char* step;
        bool byEcho;
        int state;
        bool open;
        int sounds;
    };
    // The box starts shut and carries its state from case to case. A sound is due when it goes
    // from shut to open: the first case makes 1, the repeats and the shutting keep it there, and
    // the last makes 2. Echo and effect entry are mixed, so both must compare with the same state.
    const Case cases[] = {
        {"echo opens", true, 1, true, 1},
        {"effect entry, open again", false, 1, true, 1},
        {"echo, open again", true, 1, true, 1},
        {"echo shuts", true, 0, false, 1},
        {"effect entry, shut again", false, 0, false, 1},
        {"effect entry opens", false, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        if (c.byEcho) {
            Operation(Echo(protoPB::OperateTrigger, 1, BoxRes(401, c.state, {})));
        } else {
            protoPB::EffectRes entry;
            entry.set_targettype(protoPB::TriggerOp);
            entry.set_targetid(401);
            entry.set_state(c.state);
            box->DoTriggerEffect(entry);
        }
        Step();
        EXPECT_EQ(box->State(), c.state);
        EXPECT_EQ(animator->GetBool("IsOpen"), c.open);
        EXPECT_EQ(openSounds(), c.sounds);
    }
}

TEST_F(TriggerTest, TheTaijiBoxShowsItsPropOnlyWhileOpenAndGivesItOnce) {
    engine::GameObject& go = engine::GameObject::Create("Taiji-50");
    auto& collider = go.AddComponent<engine::BoxCollider>();
    engine::GameObject& prop = engine::GameObject::Create("Taiji");
    prop.transform().SetParent(&go.transform(), false);
    TaijiBox& box = go.AddComponent<TaijiBox>();
    box.PropObj = prop;
    Step();
    struct Case {
        const char* step;
        bool byOperate;
        int state;
        bool propShown;
        bool reachable;
        int propCount;
    };
    // For this box 0 is open and 1 is shut, the reverse of box 401 above. BeTrigger sets the state
    // and OpTrigger takes the prop. After the taking the box stays reachable until it is shut;
    // once reopened empty it shows nothing and cannot be reached.
    const Case cases[] = {
        {"shut again", false, 1, false, false, 1},
        {"open", false, 0, true, true, 1},
        {"taken", true, 1, false, true, 0},
        {"shut", false, 1, false, false, 0},
        {"reopened empty", false, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        if (c.byOperate) {
            box.OpTrigger(c.state);
        } else {
            box.BeTrigger(c.state);
        }
        EXPECT_EQ(prop.activeSelf(), c.propShown) << c.step;
        EXPECT_EQ(collider.enabled(), c.reachable) << c.step;
        EXPECT_EQ(box.PropCount(), c.propCount) << c.step;
    }
    // Operating an empty box must not take the count below 0 or move the state from open.
    box.OpTrigger(1);
    EXPECT_EQ(box.PropCount(), 0);
    EXPECT_EQ(box.State(), 0);
}

TEST_F(TriggerTest, ADoorWallSwingsAwayFromTheFirstRoleAndShutsWhenTheLastLeaves) {
    engine::GameObject& zone = Zone("DoorWall", 0, 40);
    engine::GameObject& leaf = engine::GameObject::Create("Leaf");
    engine::GameObject& flag = engine::GameObject::Create("Front");
    leaf.transform().SetParent(&zone.transform(), false);
    flag.transform().SetParent(&zone.transform(), false);
    // The flag marks the front at z 46 in the world: the role at 48 comes from the front, the one
    // at 33 from behind.
    flag.transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
    DoorWall& door = zone.AddComponent<DoorWall>();
    door.door = leaf;
    door.frontFlag = flag;
    door.doorTransform = zone;
    Step();
    // The angle is read in the range from 0 up to 360, so a swing of -90 shows as 270.
    auto yaw = [&] { return leaf.transform().localEulerAngles().y; };
    WalkTo(*local_, 0, 48, 10);
    EXPECT_NEAR(yaw(), 270.0f, 0.01f);
    WalkTo(*other_, 0, 33, 10);
    EXPECT_EQ(door.Occupants(), 2);
    WalkTo(*local_, 0, 0, 3);
    EXPECT_NEAR(yaw(), 270.0f, 0.01f);
    WalkTo(*other_, 0, -80, 3);
    EXPECT_NEAR(yaw(), 0.0f, 0.01f);
    // After shutting, the side is chosen anew: the other role is now the first to enter, from
    // behind, and the leaf swings to 90.
    WalkTo(*other_, 0, 33, 10);
    EXPECT_NEAR(yaw(), 90.0f, 0.01f);
}

TEST_F(TriggerTest, ADungeonDoorRisesByItsColliderHeightOverItsOpeningTime) {
    struct Case {
        float openTime;
        float halfwayAt;
    };
    // The gate starts at 10 and rises by the collider's height of 20, so it passes 20 halfway and
    // ends at 30. A time of 0 or below opens it within BeTriggered, with no frame stepped.
    const Case cases[] = {{1.0f, 0.5f}, {2.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openTime);
        engine::GameObject& go = engine::GameObject::Create("DungeonDoor");
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize({30.0f, 20.0f, 4.0f});
        engine::GameObject& gate = engine::GameObject::Create("Gate");
        gate.transform().SetParent(&go.transform(), false);
        gate.transform().SetLocalPosition({0.0f, 10.0f, 0.0f});
        DungeonDoor& door = go.AddComponent<DungeonDoor>();
        door.openDoorTime = c.openTime;
        door.moveableDoor = gate;
        Step();
        door.BeTriggered();
        if (c.openTime > 0.0f) {
            // The collider stays enabled until the gate is fully up. Both steps together come to
            // one frame more than the opening time: half less one, then half plus two.
            harness_.StepSeconds(c.halfwayAt - kFrame, kFrame);
            EXPECT_NEAR(gate.transform().position().y, 20.0f, 0.5f);
            EXPECT_TRUE(box.enabled());
            EXPECT_FALSE(door.IsOpen());
            harness_.StepSeconds(c.halfwayAt + 2 * kFrame, kFrame);
        }
        EXPECT_FLOAT_EQ(gate.transform().position().y, 30.0f);
        EXPECT_FALSE(box.enabled());
        EXPECT_TRUE(door.IsOpen());
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(TriggerTest, ClosingADungeonDoorHalfOpenStopsTheOpeningAndReturnsItShut) {
    engine::GameObject& go = engine::GameObject::Create("DungeonDoor");
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize({30.0f, 20.0f, 4.0f});
    engine::GameObject& gate = engine::GameObject::Create("Gate");
    gate.transform().SetParent(&go.transform(), false);
    DungeonDoor& door = go.AddComponent<DungeonDoor>();
    door.openDoorTime = 2.0f;
    door.moveableDoor = gate;
    Step();
    door.BeTriggered();
    harness_.StepSeconds(1.0f, kFrame);
    door.UnTrigger();
    float highest = 0.0f;
    bool everOpen = false;
    // Looked at after each frame, since an opening that finished and was then closed again would
    // leave the same end state. The gate had risen about 10 of its 20 when it turned, and 10.5
    // allows a little more.
    for (int i = 0; i < 110; ++i) {
        Step();
        highest = std::max(highest, gate.transform().position().y);
        // The stopped opening must not finish behind the closing's back.
        everOpen = everOpen || door.IsOpen() || !box.enabled();
    }
    EXPECT_LE(highest, 10.5f);
    EXPECT_FALSE(everOpen);
    EXPECT_FLOAT_EQ(gate.transform().position().y, 0.0f);
    EXPECT_TRUE(box.enabled());
    EXPECT_FALSE(door.IsOpen());
}

TEST_F(TriggerTest, APlateDrivesTheDoorsItNamesAndTheDoorCompletesItsMission) {
    engine::GameObject& zoneObj = Zone("MissionZone", 80, 40);
    MissionTrigger& mission = zoneObj.AddComponent<MissionTrigger>();
    engine::GameObject& go = engine::GameObject::Create("DungeonDoor");
    go.AddComponent<engine::BoxCollider>().SetSize({30.0f, 20.0f, 4.0f});
    engine::GameObject& gate = engine::GameObject::Create("Gate");
    gate.transform().SetParent(&go.transform(), false);
    DungeonDoor& door = go.AddComponent<DungeonDoor>();
    door.moveableDoor = gate;
    // The chain is wired from the far end, zone to door to plate, then driven forwards by a single
    // DoTriggerEffect: the plate starts the door, and the door completes the mission.
    door.missionTrigger = mission;
    Trigger& plate = Plate<Trigger>(40, 0, 40);
    plate.doors.emplace_back(&door);
    Step();
    plate.DoTriggerEffect(1);
    harness_.StepSeconds(1.1f, kFrame);
    EXPECT_TRUE(door.IsOpen());
    EXPECT_TRUE(mission.IsMissionDone());
    plate.DoTriggerEffect(0);
    harness_.StepSeconds(1.1f, kFrame);
    EXPECT_FALSE(door.IsOpen());
}

TEST_F(TriggerTest, AMissionZoneReactsToTheLocalRoleOnceUntilItsMissionIsDone) {
    MissionTrigger& mission = Zone("MissionZone", 0, 40).AddComponent<MissionTrigger>();
    Step();
    WalkTo(*other_, 0, 40);
    EXPECT_FALSE(mission.IsTriggered());
    WalkTo(*local_, 0, 40);
    // A move within the zone is neither a new entry nor an exit, so the trigger stays set; leaving
    // clears it. After MissionDone an entry no longer sets it.
    WalkTo(*local_, 2, 42);
    EXPECT_TRUE(mission.IsTriggered());
    WalkTo(*local_, 0, 0);
    EXPECT_FALSE(mission.IsTriggered());
    mission.MissionDone();
    WalkTo(*local_, 0, 40);
    EXPECT_FALSE(mission.IsTriggered());
}

TEST_F(TriggerTest, APropTrapIgnoresItsLayerReportsOthersEachTimeAndGoesOffOnce) {
    protoPB::SkillEffect se;
    se.set_proptype(protoPB::FuYellowFire);
    se.set_x(0);
    se.set_y(40);
    // The third argument is the layer's role id and the fourth the trap's own. Laid by 1, the
    // local role, the trap sends nothing when that role walks over it.
    PropTrigger* own = PropTrigger::Lay(*hub_, se, 1, 70);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject().name(), "prop_trigger_fu_yellow_fire-70");
    Step();
    WalkTo(*local_, 0, 40);
    WalkTo(*local_, 0, 0);
    EXPECT_TRUE(Reports().empty());
    engine::Object::DestroyImmediate(own->gameObject());

    PropTrigger* trap = PropTrigger::Lay(*hub_, se, 2, 71);
    ASSERT_NE(trap, nullptr);
    protoPB::SkillEffect elsewhere = se;
    elsewhere.set_x(80);
    {
        // A second trap under a taken id would answer to the first one's id for good.
        engine::LogCapture log;
        EXPECT_EQ(PropTrigger::Lay(*hub_, elsewhere, 2, 71), nullptr);
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "prop trap id already registered: 71"));
    }
    EXPECT_EQ(hub_->SceneTriggerMng()->GetPropTrigger(71), trap);
    Step();
    // The refused trap must leave no object behind either. The later walk to x 80, where it would
    // have lain, adds no report.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<PropTrigger>().size(), 1u);
    for (int i = 0; i < 2; ++i) {
        WalkTo(*local_, 0, 40);
        WalkTo(*local_, 0, 0);
    }
    WalkTo(*local_, 80, 40);
    WalkTo(*local_, 0, 0);
    const auto reports = Reports();
    // Two entries and two exits on trap 71 make two reports, so a trap reports the entry and not
    // the exit.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].type, protoPB::OnPropTrigger);

    protoPB::OpPropTriggerRes res;
    res.set_roleid(1);
    res.set_result(true);
    res.set_triggerid(71);
    Operation(Echo(protoPB::OnPropTrigger, 1, res));
    EXPECT_EQ(hub_->SceneTriggerMng()->GetPropTrigger(71), nullptr);
    Operation(Echo(protoPB::OnPropTrigger, 1, res));
}

class ShippedTriggersTest : public MatchTest {};

TEST_F(ShippedTriggersTest, EveryMatchSceneRegistersItsPlatesAndBoxesAndWiresItsDoors) {
    struct Case {
        const char* scene;
        std::vector<std::int32_t> triggers;
        std::vector<std::int32_t> ops;
    };
    // An id listed here must be registered in its scene; an id the scene has beyond these does not
    // fail the test.
    const Case cases[] = {
        {"CaveScene", {201, 202, 211, 213, 214, 221, 231}, {411, 412, 413, 421}},
        {"GameScene", {301}, {401}},
        {"FoyerScene", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture log;
        GameScene& hub = EnterMatch(c.scene);
        EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "bad value"));
        EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Error, "same key"));
        for (const std::int32_t id : c.triggers)
            EXPECT_NE(hub.SceneTriggerMng()->GetTrigger(id), nullptr) << id;
        for (const std::int32_t id : c.ops) EXPECT_NE(hub.TriggerOpMng()->GetTriggerOp(id), nullptr) << id;
        // Read as: a scene other than GameScene needs at least one DoorWall, and GameScene may do
        // without.
        EXPECT_FALSE(engine::GameObject::FindObjectsOfType<DoorWall>().empty() &&
                     std::string(c.scene) != "GameScene");
    }
    // The cave's plate drives its dungeon door, which completes the mission zone in front of it.
    GameScene& cave = EnterMatch("CaveScene");
    Trigger* plate = cave.SceneTriggerMng()->GetTrigger(214);
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->doors.size(), 1u);
    DungeonDoor* door = plate->doors[0].Get();
    ASSERT_NE(door, nullptr);
    MissionTrigger* mission = door->missionTrigger.Get();
    ASSERT_NE(mission, nullptr);
    plate->DoTriggerEffect(1);
    harness_.StepSeconds(2.0f, kFrame);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(mission->IsMissionDone());
}
