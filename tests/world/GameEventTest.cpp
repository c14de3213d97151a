/*
 * Sends game events to an entered match and checks what they change: the result box, the mission
 * clock, props on the map, the bag, the roles and their buffers. EnterWith sets hub_, and Event
 * passes a typed body to the scene's event handling. Events that cannot be carried out are
 * expected to leave the match as it was, and in many cases to log a warning. Tests with a table
 * reset client_ before each case so that no state carries over, and open the log capture after
 * entry so that it holds only what the event caused.
 */
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/MissionBox.h"
#include "frontend/boxes/ResultBox.h"
#include "frontend/items/InfoItem.h"
#include "tests/world/OperationTestSupport.h"
#include "world/actors/RoleActiveState.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/RoleTop.h"
#include "world/hud/TimeController.h"
#include "world/hud/UIUsePropView.h"
#include "world/props/BagComponent.h"
#include "world/props/GameStartComp.h"
#include "world/scene/GameEventComponent.h"
#include "world/triggers/ReadyTrigger.h"
#include "world/triggers/TriggerManager.h"

using namespace matchtest;

namespace {

// Adds the builders these tests share to the operation fixture, which supplies the entered match
// and the event delivery.
class GameEventTest : public OperationTest {
  protected:
    // Every drop lies at map point 10, 10. Spawn tests rely on that point, while death tests use
    // the same record for what the role loses.
    static protoPB::MapProp Drop(std::int32_t id, protoPB::EPropType type, std::int32_t count) {
        protoPB::MapProp p;
        p.set_propid(id);
        p.mutable_prop()->set_proptype(type);
        p.mutable_prop()->set_count(count);
        p.mutable_position()->set_x(10);
        p.mutable_position()->set_y(10);
        return p;
    }
    // The match's box manager, as EnterWith makes it, for a scene entered without it.
    static void Boxes() {
        const auto tmpl = engine::Template::Parse(kBoxManager, "MsgBoxManager");
        // Does nothing when a manager already exists, so calling it twice leaves one.
        if (!tmpl || MsgBoxManager::Instance() != nullptr) return;
        // The manager is made before the scene is entered and has to outlive the scene load.
        if (engine::GameObject* boxes = engine::Object::Instantiate(*tmpl))
            engine::Object::DontDestroyOnLoad(*boxes);
    }
};

// Evt_None must have no handler, while each value in the loop must have one. The loop walks the
// numbers from the first event to the last, so an event added after Evt_DestroySpell is not
// covered until the bound is moved.
TEST_F(GameEventTest, TheTableHoldsEveryEventButNone) {
    EnterWith({RoleRecord(1, "ann", 0, 0)});
    GameEventComponent* events = hub_->GameEventComp();
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(events->HasHandler(protoPB::Evt_None));
    for (int t = protoPB::Evt_StartMission; t <= protoPB::Evt_DestroySpell; ++t)
        EXPECT_TRUE(events->HasHandler(static_cast<protoPB::EGameEvent>(t))) << t;
}

// Each case sends the same result twice. An id below 1 is logged but does not count as given, so
// its repeat is not reported as a second game over; with id 1 the first is shown and the second is
// ignored with a warning.
TEST_F(GameEventTest, GameOverGivesOneResultForIdsFromOne) {
    const struct {
        std::int32_t roleId;
        bool shown;
    } cases[] = {{0, false}, {-3, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roleId);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0)});
        engine::LogCapture log;
        protoPB::GameResult result;
        result.set_roleid(c.roleId);
        result.set_rewardcoin(30);
        Event(protoPB::Evt_GameOver, result);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GameOver"));
        EXPECT_EQ(hub_->GameEventComp()->GameOverShown(), c.shown);
        Event(protoPB::Evt_GameOver, result);
        // The one flag serves for both checks: a repeat counts as second exactly when the first
        // was shown.
        EXPECT_EQ(log.ContainsFragment(engine::LogLevel::Warning, "second game over ignored"), c.shown);
    }
}

TEST_F(GameEventTest, GameOverOpensTheResultBoxWithTheResultsLinesAndCells) {
    EnterWith({RoleRecord(1, "ann", 0, 0)});
    // Read before the event, because the handler adds the reward to the profile; the check at the
    // end needs the old amount.
    const std::int32_t coins = Global::Instance().RoleInfo->Coin();
    protoPB::GameResult result;
    result.set_roleid(1);
    result.set_curlv(3);
    // Won and current experience differ on purpose: the label must show the 12 won, and a mix-up
    // would show 40.
    result.set_winexp(12);
    result.set_curexp(40);
    result.set_rewardcoin(30);
    auto* herbs = result.add_props();
    herbs->set_proptype(protoPB::ZhiXueCao);
    herbs->set_count(2);
    auto* paper = result.add_materials();
    paper->set_type(protoPB::YellowPaper);
    paper->set_count(3);
    Event(protoPB::Evt_GameOver, result);
    Step();
    const ResultBox* box = engine::GameObject::FindObjectOfType<ResultBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(MsgBoxManager::Instance()->IsBoxShown());
    EXPECT_EQ(box->TileLab->text(), "游戏结束");
    EXPECT_EQ(box->lvTxt->text(), "等级 : 3");
    EXPECT_EQ(box->expTxt->text(), "经验 : +12");
    EXPECT_EQ(box->coinTxt->text(), "金币 : +30");
    // Cells are gathered in child order, which is the order on screen: props come first, then
    // materials. A child without an InfoItem gives a null entry, so the pointers are checked
    // before use.
    std::vector<const InfoItem*> cells;
    for (auto* child : box->rewardContentTran->transform().children())
        cells.push_back(child->GetComponent<InfoItem>());
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(cells[0] != nullptr && cells[1] != nullptr);
    EXPECT_EQ(cells[0]->PropType(), protoPB::ZhiXueCao);
    EXPECT_EQ(cells[1]->itemCount, 3);
    // The coins are credited by the event itself, with no click on the box needed.
    EXPECT_EQ(Global::Instance().RoleInfo->Coin(), coins + 30);
    EXPECT_TRUE(hub_->GameEventComp()->GameOverShown());
}

// Without a result box on screen the result is not marked given: a later game over still shows it.
TEST_F(GameEventTest, AGameOverWhoseBoxCannotOpenLeavesTheResultForALaterOne) {
    const struct {
        const char* what;
        bool entry;
        bool otherBoxUp;
    } cases[] = {{"template missing", true, false},
                 {"no result box kind", false, false},
                 {"template missing, another box up", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0)});
        MsgBoxManager& boxes = *MsgBoxManager::Instance();
        // Kept so that the entry can be put back after it has been replaced or erased, which lets
        // the second event succeed in the same match.
        const engine::TemplateRef shipped = boxes.MsgBoxTypePrefabDict[EMsgBoxType::ResultBox];
        // With another box on screen, a check for just any shown box would pass wrongly. The
        // result may count as given only if the result box itself opened.
        if (c.otherBoxUp) boxes.ShowMsgBox(EMsgBoxType::Info, MsgParam{});
        if (c.entry) {
            // The kind is still listed, but its path leads to no template, so the lookup works and
            // the loading fails. The other branch removes the kind, so the lookup itself fails.
            boxes.MsgBoxTypePrefabDict[EMsgBoxType::ResultBox] = engine::TemplateRef("Prefab/UI/MsgBox/Gone");
        } else {
            boxes.MsgBoxTypePrefabDict.erase(EMsgBoxType::ResultBox);
        }
        engine::LogCapture log;
        protoPB::GameResult result;
        result.set_roleid(1);
        result.set_rewardcoin(30);
        Event(protoPB::Evt_GameOver, result);
        EXPECT_FALSE(hub_->GameEventComp()->GameOverShown());
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "game over without a result box"));
        boxes.MsgBoxTypePrefabDict[EMsgBoxType::ResultBox] = shipped;
        // The same result again, now with the box available. It must be taken as the first one,
        // which the missing "second game over" warning confirms.
        Event(protoPB::Evt_GameOver, result);
        EXPECT_TRUE(hub_->GameEventComp()->GameOverShown());
        EXPECT_NE(engine::GameObject::FindObjectOfType<ResultBox>(), nullptr);
        EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Warning, "second game over ignored"));
        Step();
    }
}

// Covers what the start of a mission changes in the cave: the wall and the use-prop column appear,
// the ready plates vanish, the clock runs and the mission text shows. The states are checked
// before the event as well, so each later check proves a change.
TEST_F(GameEventTest, StartMissionInTheCaveRaisesTheWallShowsTheColumnDropsThePlatesAndRunsTheClock) {
    // The game type is static and is set before the scene is entered, so that the scene is built
    // as a cave.
    GameScene::GameType = protoPB::GTCave;
    // This test enters through EnterMatch and not EnterWith, so it has to make the box manager
    // itself.
    Boxes();
    GameScene& hub = EnterMatch("CaveScene", 1);
    MapReply({RoleRecord(1, "ann", -24, -10)});
    Step();
    GameMainUI* ui = hub.MainSceneUI();
    ASSERT_NE(ui, nullptr);
    UIUsePropView* column = ui->usePropView.Get();
    const GameStartComp* starter = hub.GetComponent<GameStartComp>();
    // A missing component also gives a null wall, so the one assertion below covers both.
    engine::GameObject* wall = starter != nullptr ? starter->maigcWall.Get() : nullptr;
    std::vector<engine::GameObject*> plates;
    for (ReadyTrigger* plate : engine::GameObject::FindObjectsOfType<ReadyTrigger>()) {
        // The trigger manager must return this very plate for its id, which would fail if two
        // plates shared one.
        ASSERT_EQ(hub.SceneTriggerMng()->GetTrigger(plate->TargetID), plate);
        // The objects are remembered while they are active, so the check after the start does not
        // depend on a search finding inactive ones.
        plates.push_back(&plate->gameObject());
    }
    ASSERT_EQ(plates.size(), 2u);
    ASSERT_TRUE(column != nullptr && wall != nullptr);
    EXPECT_FALSE(column->gameObject().activeSelf());
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_FALSE(ui->GameTimer->Ticking());
    protoPB::GEStartMission start;
    start.set_missionid(1);
    start.set_gametime(90);
    Event(protoPB::Evt_StartMission, start);
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_TRUE(column->gameObject().activeSelf());
    for (const engine::GameObject* plate : plates) EXPECT_FALSE(plate->activeSelf()) << plate->name();
    EXPECT_TRUE(ui->GameTimer->Ticking());
    // The first second is taken off at the start, with no step needed: 90 becomes 89.
    EXPECT_EQ(ui->GameTimer->leftTime, 89);
    EXPECT_TRUE(ui->missionBox->bShow);
}

// Each body differs from a working one in a single respect or lacks its record altogether, so the
// warning can be tied to its cause. All of them use id 41, which lets one lookup serve every case.
TEST_F(GameEventTest, SpawnEventsPutPropsAndMaterialsOnTheMapAndLogWhatTheyCannot) {
    protoPB::GESpawnProp herb;
    *herb.mutable_newprop() = Drop(41, protoPB::ZhiXueCao, 2);
    // Copied from the good herb, with only the type changed, so the type is the reason it is
    // skipped.
    protoPB::GESpawnProp none = herb;
    none.mutable_newprop()->mutable_prop()->set_proptype(protoPB::PropNone);
    // Has an id but neither prop nor point.
    protoPB::GESpawnProp bare;
    bare.mutable_newprop()->set_propid(41);
    protoPB::MapMaterial paper;
    paper.set_materialid(41);
    paper.mutable_material()->set_type(protoPB::YellowPaper);
    paper.mutable_material()->set_count(3);
    paper.mutable_position()->set_x(-10);
    paper.mutable_position()->set_y(10);
    protoPB::MapMaterial noMaterial = paper;
    noMaterial.mutable_material()->set_type(protoPB::MaterialNone);
    protoPB::MapMaterial noRecord;
    noRecord.set_materialid(41);
    const struct {
        const char* what;
        protoPB::EGameEvent type;
        // The table holds references, so the messages above must live as long as the table does.
        const google::protobuf::MessageLite& body;
        // Null means the spawn has to succeed; otherwise this is the part of the warning to look
        // for.
        const char* warning;
    } cases[] = {
        {"a herb", protoPB::Evt_SpawnProp, herb, nullptr},
        {"a prop of no type", protoPB::Evt_SpawnProp, none, "new prop of no type skipped: 41"},
        {"no prop record", protoPB::Evt_SpawnProp, bare, "new prop without its prop or point"},
        {"yellow paper", protoPB::Evt_SpawnMaterial, paper, nullptr},
        {"a material of no type", protoPB::Evt_SpawnMaterial, noMaterial,
         "new material of no type skipped: 41"},
        {"no material record", protoPB::Evt_SpawnMaterial, noRecord, "new material without its material"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0)});
        engine::LogCapture log;
        Event(c.type, c.body);
        engine::GameObject* spawned = hub_->PropMap()->GetProp(41);
        if (c.warning != nullptr) {
            EXPECT_EQ(spawned, nullptr);
            EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, c.warning));
            continue;
        }
        ASSERT_NE(spawned, nullptr);
        // A good spawn must be silent, too.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
        if (c.type == protoPB::Evt_SpawnProp) {
            const Prop* prop = spawned->GetComponent<Prop>();
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(prop->PropType, protoPB::ZhiXueCao);
            EXPECT_EQ(prop->Count, 2);
        } else {
            const PropMaterial* material = spawned->GetComponent<PropMaterial>();
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->Type, protoPB::YellowPaper);
            EXPECT_EQ(material->Count, 3);
        }
        // The map's x and y become the world's x and z, so the paper at -10, 10 is found at x -10
        // and z 10.
        EXPECT_NEAR(spawned->transform().position().x, c.type == protoPB::Evt_SpawnProp ? 10.0f : -10.0f,
                    1e-3f);
        EXPECT_NEAR(spawned->transform().position().z, 10.0f, 1e-3f);
    }
}

// The bag starts with two herbs. Only a count above 0 for the local player takes from it: 2 minus
// 1 leaves 1. A count of -4 must be ignored, since subtracting it would raise the herbs to 6. The
// role itself still dies when the count is 0 or below.
TEST_F(GameEventTest, RoleDeadTakesFromTheLocalBagOnlyForTheLocalRole) {
    const struct {
        const char* what;
        std::int32_t dead;
        std::int32_t count;
        std::int32_t herbsLeft;
    } cases[] = {{"local player", 1, 1, 1},
                 {"local player, count 0", 1, 0, 2},
                 {"local player, count below 0", 1, -4, 2},
                 {"another player", 2, 1, 2},
                 {"no one", 9, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client_ = nullptr;
        Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
        protoPB::GERoleDead dead;
        dead.set_roleid(c.dead);
        *dead.add_props() = Drop(0, protoPB::ZhiXueCao, c.count);
        // A material entry with no record goes along in every case, to show that it neither stops
        // the event nor disturbs the props.
        protoPB::MapMaterial nothing;
        nothing.set_materialid(0);
        *dead.add_materials() = nothing;
        Event(protoPB::Evt_RoleDead, dead);
        const BagItem* herbs = me.BagComp()->Find(protoPB::ZhiXueCao);
        // An entry that is gone counts as 0 herbs.
        EXPECT_EQ(herbs ? herbs->Count : 0, c.herbsLeft);
        // The stored profile has to agree with the bag, whoever died.
        EXPECT_EQ(ProfileProp(protoPB::ZhiXueCao), c.herbsLeft);
        // Id 9 belongs to no role, so there is no state to check for it.
        if (c.dead == 2) {
            EXPECT_EQ(hub_->GetOtherRole(2)->ActiveState().GetState(), protoPB::Dead);
        } else if (c.dead == 1) {
            EXPECT_EQ(me.ActiveState().GetState(), protoPB::Dead);
        }
    }
}

// Three entries are sent: a good point for role 1, an infinite x for role 2 and an entry for role
// 2 with no point. The bad ones must not stop the good one, and role 2 stays at 40.
TEST_F(GameEventTest, StartMissionPlacesTheRolesSkipsBadPointsAndLogsTheRest) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    engine::LogCapture log;
    protoPB::GEStartMission start;
    start.set_missionid(3);
    start.set_gametime(125);
    auto* mine = start.add_rolepos();
    mine->set_roleid(1);
    mine->mutable_position()->set_x(12.5f);
    mine->mutable_position()->set_y(-30);
    auto* bad = start.add_rolepos();
    bad->set_roleid(2);
    // An infinite coordinate would spread into every later position calculation, so the point is
    // refused as a whole and the log says so.
    bad->mutable_position()->set_x(std::numeric_limits<float>::infinity());
    start.add_rolepos()->set_roleid(2);  // without a point
    Event(protoPB::Evt_StartMission, start);
    Step(40);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "StartMission"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "12.5:-30"));
    EXPECT_NEAR(Pos(me).x, 12.5f, 1e-3f);
    EXPECT_NEAR(Pos(me).z, -30.0f, 1e-3f);
    EXPECT_NEAR(Pos(*hub_->GetOtherRole(2)).x, 40.0f, 1e-3f);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "not a number"));
    // Each role's colour comes from its own id, even for role 2, whose points were both refused.
    EXPECT_EQ(me.GetRoleTopComp()->RoleColor(), Global::Instance().GetColor(1));
    EXPECT_EQ(hub_->GetOtherRole(2)->GetRoleTopComp()->RoleColor(), Global::Instance().GetColor(2));
}

// The clock must not depend on the mission text: without a box a warning is logged and the
// countdown starts all the same.
TEST_F(GameEventTest, StartMissionStartsTheClockWithOrWithoutItsText) {
    for (const bool withBox : {true, false}) {
        SCOPED_TRACE(withBox);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0)});
        GameMainUI* ui = hub_->MainSceneUI();
        ASSERT_NE(ui, nullptr);
        // The clock component is added if the HUD came without one, so both passes have something
        // to start.
        if (!ui->GameTimer) ui->GameTimer = &ui->gameObject().AddComponent<TimeController>();
        // Only the box made here: which of several the lookup finds is not fixed.
        for (MissionBox* other : engine::GameObject::FindObjectsOfType<MissionBox>()) {
            // Destroyed at once, not at the end of the frame, so that the event's lookup can no
            // longer find them.
            engine::Object::DestroyImmediate(other->gameObject());
        }
        MissionBox* box = nullptr;
        if (withBox) {
            engine::GameObject& go = engine::GameObject::Create("MissionBox");
            go.AddComponent<engine::RectTransform>();
            box = &go.AddComponent<MissionBox>();
        }
        engine::LogCapture log;
        protoPB::GEStartMission start;
        start.set_missionid(3);  // the text is mission 1's whatever the number
        start.set_gametime(125);
        Event(protoPB::Evt_StartMission, start);
        if (box != nullptr) {
            EXPECT_TRUE(box->bShow);
        }
        // The warning is expected exactly when there is no box, so a needless warning fails the
        // test as well.
        EXPECT_EQ(log.ContainsFragment(engine::LogLevel::Warning, "mission text not shown"), !withBox);
        EXPECT_TRUE(ui->GameTimer->Ticking());
        // As in the cave, one second is already gone: 125 becomes 124.
        EXPECT_EQ(ui->GameTimer->leftTime, 124);
    }
}

// In the shown column -1 stands for the most blood the role can have at its level, which the test
// asks the role for. A blood of 1000000 is cut to that value, and 30 stays 30. With a NaN
// coordinate the whole revival is skipped, so the role stays dead.
TEST_F(GameEventTest, ReliveSkipsPointsOffTheNumberLineAndClampsBlood) {
    const struct {
        float x;
        std::int32_t blood;
        bool applied;
        std::int32_t shown;
    } cases[] = {
        {5, 30, true, 30}, {5, 1000000, true, -1}, {std::numeric_limits<float>::quiet_NaN(), 30, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blood);
        client_ = nullptr;
        EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
        Role& bob = *hub_->GetOtherRole(2);
        // Role 2 is killed first, so that a return to Normal can only come from the revival.
        protoPB::GERoleDead dead;
        dead.set_roleid(2);
        Event(protoPB::Evt_RoleDead, dead);
        protoPB::GERoleRelive relive;
        relive.set_roleid(2);
        relive.set_x(c.x);
        relive.set_y(7);
        relive.set_blood(c.blood);
        Event(protoPB::Evt_RoleRelive, relive);
        EXPECT_EQ(bob.ActiveState().GetState() == protoPB::Normal, c.applied);
        // Nothing was applied, so there is no new place or blood to compare.
        if (!c.applied) continue;
        EXPECT_FLOAT_EQ(Pos(bob).x, 5.0f);
        const std::int32_t most = bob.GetCurLevelMaxBlood();
        EXPECT_EQ(bob.GetRoleTopComp()->CurrentBlood(), c.shown < 0 ? most : c.shown);
    }
}

// Death and revival must leave the role able to reach for things again, without remembering what
// was in reach before. The target is reachable at first, absent right after the revival, and found
// again once the role is moved back.
TEST_F(GameEventTest, TheLocalPlayerReachesAgainAfterRevivalWithAnEmptyList) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
    Thing(protoPB::TriggerOp, 3, 0, 8);
    Step(2);
    ASSERT_NE(me.OpComp()->GetTargetInRange(), nullptr);
    protoPB::GERoleDead dead;
    dead.set_roleid(1);
    Event(protoPB::Evt_RoleDead, dead);
    Step(2);
    protoPB::GERoleRelive relive;
    relive.set_roleid(1);
    relive.set_x(0);
    // Revived far from the target, so a target still listed right after the event could only be a
    // leftover from before the death.
    relive.set_y(-50);
    relive.set_blood(20);
    Event(protoPB::Evt_RoleRelive, relive);
    EXPECT_EQ(me.OpComp()->GetTargetInRange(), nullptr);
    OpRangeComp* range = me.OpComp()->RangeComp();
    ASSERT_NE(range, nullptr);
    // The range object has to be active again up through its parents, or nothing would be picked
    // up after the move.
    EXPECT_TRUE(range->gameObject().activeInHierarchy());
    me.transform().SetPosition(engine::Vector3(0, 0, 0));
    Step(2);
    EXPECT_NE(me.OpComp()->GetTargetInRange(), nullptr);
}

// Three exits are sent: the local player, an id nobody has and the other player. The first is
// refused with a warning, the second must do no harm and the third empties the dictionary. That
// dictionary holds only the other roles, so it can be empty while the local role is still there.
TEST_F(GameEventTest, ExitRemovesOtherPlayersOnly) {
    Role& me = EnterWith({RoleRecord(1, "ann", 0, 0), RoleRecord(2, "bob", 40, 0)});
    engine::LogCapture log;
    for (const std::int32_t id : {1, 9, 2}) {
        protoPB::GEExitRoom exit;
        // The leaving role's id travels in the field called roomid.
        exit.set_roomid(id);
        Event(protoPB::Evt_RoleExitRoom, exit);
    }
    Step();
    EXPECT_EQ(hub_->LocalRole(), &me);
    EXPECT_TRUE(hub_->RoleDict().empty());
    EXPECT_EQ(hub_->GetRole(2), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "exit of the local player ignored"));
}

// Every event type gets a body that cannot be parsed, and afterwards one gets a good body that
// names an actor the match does not have. Both must be survived without an error in the log.
TEST_F(GameEventTest, EventsOfUnbuiltObjectsAndBadBodiesAreLoggedAndSkipped) {
    EnterWith({RoleRecord(1, "ann", 0, 0)});
    engine::LogCapture log;
    protoPB::GameEventPackage junk;
    // Each byte has its continuation bit set, so the first protobuf varint does not end and
    // parsing fails for any message type. The length is given explicitly.
    junk.set_data(std::string("\xff\xff\xff", 3));
    for (int t = protoPB::Evt_StartMission; t <= protoPB::Evt_DestroySpell; ++t) {
        junk.set_eventtype(static_cast<protoPB::EGameEvent>(t));
        Deliver(protoPB::GameEvent, Bytes(junk));
    }
    // The count covers the whole loop, so it has to change when an event type is added within the
    // range or one begins to log differently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 13u);
    protoPB::GEFlySpellExplosion boom;
    boom.set_actorid(4);
    Event(protoPB::Evt_FlySpellExplosion, boom);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // Runs further frames, so that anything the bad events had left behind would get its updates.
    Step(10);
}

}  // namespace

namespace {

// The same event is sent for -1 and for the local player's id. The negative id must leave the
// buffer running, while id 1 resets the active prop to PropNone.
TEST_F(GameEventTest, ABufferEndsForPlayersFromIdZeroAndNeverForIdsBelow) {
    for (const std::int32_t id : {-1, 1}) {
        SCOPED_TRACE(id);
        client_ = nullptr;
        Role& me = EnterWith({RoleRecord(1, "ann", 0, 0)});
        ASSERT_NE(me.BufferComp(), nullptr);
        me.BufferComp()->SetBuffer(protoPB::Shoes);
        // Makes sure that a buffer is running; otherwise the PropNone expected later would prove
        // nothing.
        ASSERT_EQ(me.BufferComp()->ActiveProp(), protoPB::Shoes);
        protoPB::GEBufferStateDone done;
        done.set_roleid(id);
        done.set_proptyep(protoPB::Shoes);
        Event(protoPB::Evt_ChangeBufferState, done);
        EXPECT_EQ(me.BufferComp()->ActiveProp(), id < 0 ? protoPB::Shoes : protoPB::PropNone);
    }
}

}  // namespace
