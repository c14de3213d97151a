/*
 * Runs match scenes frame by frame and checks the HUD: clock, ping label, exit prompt, operate
 * button, cool-down widget, prop bar and use-prop column. A test first fills ui_, mostly through
 * Enter, because the small helpers reach every widget through that pointer. Input arrives as taps,
 * drags and key presses from driver_ or as direct calls on the widgets, and the tests then step
 * frames to let timers run. Results are read back from the widgets and from the packages that Sent
 * hands over. Bag changes enter through AddBagItem and SubBagItem and must leave the bar and the
 * column agreeing on the selected prop.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Template.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/ResultBox.h"
#include "frontend/loading/Loading.h"
#include "tests/frontend/FrontendTestSupport.h"
#include "tests/world/MatchTestSupport.h"
#include "world/hud/CDComponent.h"
#include "world/hud/ExitBtn.h"
#include "world/hud/GameMainUI.h"
#include "world/hud/PropScrollView.h"
#include "world/hud/TimeController.h"
#include "world/hud/UIOneStepScrollView.h"
#include "world/hud/UIUsePropView.h"
#include "world/hud/UsePropBtnItem.h"
#include "world/props/BagItem.h"

using namespace matchtest;

constexpr const char* ResultBoxTemplate = "Prefab/UI/MsgBox/ResultBox";

namespace {

// Shared fixture for the HUD tests. Clock, Column, Bar, Add and the helpers built on them go
// through ui_, so a test has to call Enter, or set ui_ itself, before using them.
class MatchHudTest : public MatchTest {
  protected:
    // The local role in "GameScene" with an empty bag: the bar and column start empty.
    GameMainUI& Enter() {
        // The level and coins set here are also the values the result box test expects to find
        // unchanged (3 and 50). They go into Global before the scene is entered.
        protoPB::RoleData role;
        role.set_level(3);
        role.set_blood(80);
        role.set_coin(50);
        Global::Instance().InitRoleInfos(role);
        GameScene& hub = EnterMatch("GameScene", 1);
        // Answers the map request with one role record, id 1 at the origin; the following Step
        // gives the scene a frame to take the reply in before the HUD is fetched.
        MapReply({RoleRecord(1, "ann", 0, 0)});
        Step();
        ui_ = hub.MainSceneUI();
        EXPECT_NE(ui_, nullptr);
        return *ui_;
    }
    // Needed before any test that opens a message box, since Enter does not create the manager.
    // The ResultBox entry in the prefab dictionary is filled by hand. A failed ASSERT returns from
    // this helper but does not stop the calling test.
    void Boxes() {
        const auto tmpl = engine::Template::Parse(frontendtest::kBoxRoot, "MsgBoxManager");
        ASSERT_NE(tmpl, nullptr);
        engine::Object::Instantiate(*tmpl);
        MsgBoxManager* boxes = MsgBoxManager::Instance();
        ASSERT_NE(boxes, nullptr);
        boxes->MsgBoxTypePrefabDict[EMsgBoxType::ResultBox] = engine::TemplateRef(ResultBoxTemplate);
    }
    TimeController& Clock() { return Must(Must(ui_).GameTimer.Get()); }
    std::string ClockText() { return Must(Clock().timerLab.Get()).text(); }
    bool ClockShown() { return Must(Clock().timerUI.Get()).activeSelf(); }
    UIUsePropView& Column() { return Must(Must(ui_).usePropView.Get()); }
    PropScrollView& Bar() { return Must(Must(ui_).propView.Get()); }
    void Add(protoPB::EPropType t, int total) { ui_->AddBagItem(BagItem(t, total)); }
    // Turns "nothing selected" into PropNone, so a comparison with a real prop type fails cleanly
    // instead of dereferencing null.
    protoPB::EPropType SelectedType() {
        const UsePropBtnItem* item = Column().SelectedItem();
        return item != nullptr ? item->propType : protoPB::PropNone;
    }
    // Collects the selection changes reported to the server since the previous look. Reading takes
    // the packages out: tests count one report, then expect an empty list on the next call, so
    // call it once per step and keep the result if it is needed twice.
    std::vector<protoPB::OpSelectProp> SelectReports() {
        std::vector<protoPB::OpSelectProp> out;
        for (const Package& p : Sent(protoPB::ReqOperate)) {
            protoPB::OperatePackage op;
            op.ParseFromArray(p.GetData().data(), static_cast<int>(p.GetData().size()));
            // Other operations travel under the same ReqOperate id, so the type inside the outer
            // message decides. The selection itself is a second message serialized into its data
            // field.
            if (op.optype() != protoPB::SelectedProp) continue;
            EXPECT_EQ(op.oprole(), 1);
            protoPB::OpSelectProp s;
            s.ParseFromString(op.data());
            out.push_back(s);
        }
        return out;
    }
    // Demands both signs of selection: the bar's pointer names this cell and the cell's image has
    // the selected colour. Checking one alone would miss a bar that moved its pointer without
    // repainting. A type without a cell counts as not lit.
    bool CellLit(protoPB::EPropType t) {
        const Prop2dItem* cell = Bar().Cell(t);
        return cell != nullptr && Bar().currentSelectItem == &cell->gameObject() &&
               Must(cell->GetComponent<engine::Image>()).color() == Bar().selectedBgColor;
    }
    // Rounds to the nearest whole frame; plain truncation could drop a frame when the division
    // lands just under an integer. Since time moves in frames, tests read values some distance
    // away from the moment a timer fires.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / kFrame))); }

    // Uses the same harness and frame length as the fixture, so input and Step advance one common
    // clock.
    engine::UiTestDriver driver_{harness_, kFrame};
    GameMainUI* ui_ = nullptr;
};

// ---- the clock

struct CountdownCase {
    int seconds;
    std::vector<std::string> texts;  // at the start, then one second apart
};

TEST_F(MatchHudTest, TheClockCountsWholeMinutesDownToOneSecondAndStops) {
    Enter();
    // Minutes are not folded into hours: 3600 s reads 60:00 and 3661 s reads 61:01. The 2 s case
    // goes on past its end and must stay at 00:01, never reaching 00:00. It has to be last,
    // because the check after the loop expects a clock that has run out.
    const std::vector<CountdownCase> cases{
        {125, {"02:05", "02:04", "02:03"}},
        {59, {"00:59", "00:58"}},
        {3600, {"60:00", "59:59"}},
        {3661, {"61:01", "61:00", "60:59"}},
        {2, {"00:02", "00:01", "00:01", "00:01"}},
    };
    for (const auto& c : cases) {
        // Each case starts over whatever the previous one left running, so the loop also relies on
        // a new start replacing the old countdown.
        ui_->TimerStart(c.seconds);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(ClockText(), c.texts[i]) << c.seconds << " s, tick " << i;
            Seconds(1.0f);
        }
    }
    EXPECT_FALSE(Clock().Ticking());
}

// The clock is hidden until the first start. A start with 0 or -5 still shows it, but writes no
// text and leaves no tick running, so the panel's own "--:--" remains.
TEST_F(MatchHudTest, ACountdownOfZeroOrLessStopsAtOnceAndKeepsTheTextThePanelHad) {
    Enter();
    EXPECT_FALSE(ClockShown());
    for (const int seconds : {0, -5}) {
        ui_->TimerStart(seconds);
        EXPECT_EQ(ClockText(), "--:--") << seconds;
        EXPECT_TRUE(ClockShown());
        EXPECT_FALSE(Clock().Ticking());
    }
}

TEST_F(MatchHudTest, TheClockShowsFiveSecondsOutOfTen) {
    Enter();
    ui_->TimerStart(125);
    std::vector<bool> shown;
    // The half second offset puts each sample midway between two ticks, where the visibility
    // cannot be changing. Samples 0 to 4 are shown, 5 to 9 hidden, 10 to 14 shown again; 22
    // samples cover two full cycles and the start of a third. The 125 s countdown outlasts them
    // all.
    Seconds(0.5f);
    for (int s = 0; s < 22; ++s) {
        shown.push_back(ClockShown());  // in the middle of second s
        Seconds(1.0f);
    }
    for (int s = 0; s < 22; ++s) EXPECT_EQ(shown[static_cast<std::size_t>(s)], s % 10 < 5) << "second " << s;
}

TEST_F(MatchHudTest, ASecondStartReplacesTheRunningTickInsteadOfDoublingTheSpeed) {
    Enter();
    ui_->TimerStart(100);
    Seconds(2.5f);
    // Restarts between two ticks. After 3.5 s three ticks have passed, so 100 s reads 97 s, or
    // 01:37. Had the first tick survived, the clock would lose two seconds per second and show
    // less.
    ui_->TimerStart(100);
    EXPECT_EQ(ClockText(), "01:40");
    Seconds(3.5f);
    EXPECT_EQ(ClockText(), "01:37");
    Seconds(10.0f);
    EXPECT_EQ(ClockText(), "01:27");
}

TEST_F(MatchHudTest, TheTKeyOpensTheResultBoxOnlyWithDeveloperKeysAndLeavesTheProfileAlone) {
    Enter();
    Boxes();
    // The first press is made with developer keys off and must open nothing; the same press after
    // the setting is turned on opens the box. The box shows dashes for level, experience and
    // coins, and the stored role keeps its values.
    driver_.PressKey(engine::KeyCode::T);
    Step();
    EXPECT_EQ(engine::GameObject::FindObjectOfType<ResultBox>(), nullptr);
    Settings::Current().developerKeys = true;
    driver_.PressKey(engine::KeyCode::T);
    Step();
    const ResultBox* box = engine::GameObject::FindObjectOfType<ResultBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TileLab->text(), "游戏结束");
    EXPECT_EQ(box->lvTxt->text(), "等级 : -");
    EXPECT_EQ(box->expTxt->text(), "经验 : -");
    EXPECT_EQ(box->coinTxt->text(), "金币 : -");
    EXPECT_EQ(Global::Instance().RoleInfo->Level(), 3);
    EXPECT_EQ(Global::Instance().RoleInfo->Coin(), 50);
}

// ---- ping, exit

TEST_F(MatchHudTest, ThePingLabelShowsTheLastDelayEveryThreeSeconds) {
    Enter();
    EXPECT_EQ(ui_->pingTimeText->text(), "0ms");
    client_->netDelay = 48;
    // The label is refreshed every three seconds, so at 2.0 s it still shows the old value
    // although netDelay has changed; at 3.1 s the refresh has happened.
    Seconds(2.0f);
    EXPECT_EQ(ui_->pingTimeText->text(), "0ms");
    Seconds(1.1f);
    EXPECT_EQ(ui_->pingTimeText->text(), "48ms");
}

TEST_F(MatchHudTest, WhileAPingGoesUnansweredThePingLabelShowsTheGrowingWait) {
    Enter();
    const auto labelMs = [this] { return std::stoi(ui_->pingTimeText->text()); };
    client_->netDelay = 33;
    Seconds(3.1f);
    EXPECT_EQ(ui_->pingTimeText->text(), "33ms");
    // The server stops answering: the wait counts from the oldest ping.
    client_->PingToServer();
    Seconds(1.0f);
    client_->PingToServer();
    Seconds(2.0f);
    // The oldest ping left at about 3.1 s and the refresh comes at about 6 s, so the label reads
    // near 2900 ms. Counting from the second ping, sent at 4.1 s, would give about 1900 and fall
    // below the lower bound.
    const int first = labelMs();
    EXPECT_GE(first, 2800);
    EXPECT_LE(first, 3000);
    EXPECT_EQ(ui_->pingTimeText->text(), std::to_string(first) + "ms");
    Seconds(3.0f);
    // The next refresh is three seconds later with the same ping still oldest, hence 3000 ms more.
    EXPECT_NEAR(labelMs(), first + 3000, 50);
    // One answer: the second ping still waits.
    client_->PingFromServer(Package(static_cast<std::int16_t>(protoPB::Ping)));
    Seconds(3.0f);
    // The answer settles the oldest ping, so the wait now counts from the second one, sent one
    // second later. Six seconds have passed since the first reading, which gives 6000 - 1000 =
    // 5000 ms more.
    EXPECT_NEAR(labelMs(), first + 5000, 50);
    // Every ping answered: the measured delay again.
    client_->PingFromServer(Package(static_cast<std::int16_t>(protoPB::Ping)));
    client_->netDelay = 41;
    Seconds(3.0f);
    EXPECT_EQ(ui_->pingTimeText->text(), "41ms");
}

TEST_F(MatchHudTest, ExitAsksFirstOkLeavesForTheLobbyWithOneExitRoomCancelSendsNothing) {
    Enter();
    Boxes();
    // Called for its side effect: it takes out any ExitRoom sent so far, so the later checks count
    // what the two taps cause.
    Sent(protoPB::ExitRoom);
    ASSERT_TRUE(driver_.Tap("MainUI/ExitBtn"));
    Step();
    ASSERT_TRUE(driver_.Tap("MsgBoxManager/MsgOkCancelBox/BtnCancel"));
    Step(5);
    EXPECT_TRUE(Sent(protoPB::ExitRoom).empty());
    EXPECT_NE(engine::GameObject::FindObjectOfType<GameScene>(), nullptr);

    // Preset to something other than the lobby, so that the "Lobby" found below must have been
    // written by the confirmed exit.
    Loading::NextSceneName = "GameScene";
    ASSERT_TRUE(driver_.Tap("MainUI/ExitBtn"));
    Step(20);
    ASSERT_TRUE(driver_.Tap("MsgBoxManager/MsgOkCancelBox/BtnOk"));
    Step();
    // A second request in the frame before the scene goes sends nothing more.
    if (auto* exit = engine::GameObject::FindObjectOfType<ExitBtn>()) exit->RequestExitRoom();
    EXPECT_EQ(Sent(protoPB::ExitRoom).size(), 1u);
    EXPECT_EQ(Loading::NextSceneName, "Lobby");
    EXPECT_EQ(engine::GameObject::FindObjectOfType<GameScene>(), nullptr);
}

// ---- the operate button

TEST_F(MatchHudTest, OperateCoolsDownForASecondAndADeadPlayersTapDoesNothingOnAnyPath) {
    GameMainUI& ui = Enter();
    int operated = 0;
    // The counter tells a tap that was carried out from one that was swallowed, which the button's
    // look alone would not show.
    ui.RegisterOperateCallBack([&] { ++operated; });
    auto* btn = ui.opBtn->GetComponent<engine::Button>();
    ASSERT_NE(ui.OpCdComp(), nullptr);
    ASSERT_TRUE(driver_.Tap("MainUI/OperateBtn"));
    EXPECT_EQ(operated, 1);
    EXPECT_FALSE(btn->interactable());
    EXPECT_TRUE(Must(ui.OpCdComp()).gameObject().activeSelf());
    // Taps during the cool-down reach nothing.
    driver_.Tap("MainUI/OperateBtn");
    EXPECT_EQ(operated, 1);
    Seconds(1.0f);
    EXPECT_TRUE(btn->interactable());
    EXPECT_FALSE(Must(ui.OpCdComp()).gameObject().activeSelf());

    // Calls the handler directly, which starts a new cool-down; DisableOperate then comes while it
    // is running. Waiting 1.2 s takes the test past its end, the moment when a living player's
    // button would be enabled again.
    ui.OnClickOpBtn();
    EXPECT_EQ(operated, 2);
    ui.DisableOperate();
    Seconds(1.2f);
    // The cool-down that ran at death ends without turning the button back on.
    EXPECT_FALSE(btn->interactable());
    // Both entry points are tried without going through the button, so the refusal has to come
    // from the HUD and not from the button being disabled. EnableUseProp must not bring the column
    // back either.
    ui.OnClickOpBtn();
    ui.Operate();
    EXPECT_EQ(operated, 2);
    EXPECT_FALSE(Column().gameObject().activeSelf());
    ui.EnableUseProp();
    EXPECT_FALSE(Column().gameObject().activeSelf());
}

TEST_F(MatchHudTest, AnOperateButtonWithoutItsCoolDownWidgetStillOperates) {
    GameMainUI& ui = Enter();
    // The widget has to go before the callback is registered, because registration is where its
    // absence is noticed and logged. The log capture must also exist by then.
    engine::Object::DestroyImmediate(&ui.opBtn->GetComponentInChildren<CDComponent>()->gameObject());
    engine::LogCapture log;
    int operated = 0;
    ui.RegisterOperateCallBack([&] { ++operated; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "operate button without a cool-down widget"));
    ui.OnClickOpBtn();
    EXPECT_EQ(operated, 1);
}

// A HUD object outside any scene has no widgets or callbacks bound; getting through its click
// handler without a crash is the whole check. The camera mask is tested on the real HUD.
TEST_F(MatchHudTest, BeforeARoleIsBoundTheControlsDoNothing) {
    GameMainUI& ui = Enter();
    GameMainUI fresh;  // not in a scene: nothing bound
    fresh.OnClickOpBtn();
    ui.ShowCameraMask(true);
    EXPECT_TRUE(ui.cameraMask->activeSelf());
    ui.ShowCameraMask(false);
    EXPECT_FALSE(ui.cameraMask->activeSelf());
}

// ---- cool-down widget

struct CoolDownCase {
    float cdTime;
    int ticksToEnd;  // ticks of 0.1 s, the first at once; 1: ends inside the start
};

TEST_F(MatchHudTest, ACoolDownEndsOnceAfterItsTicksAndOneOfZeroOrNotANumberEndsAtOnce) {
    GameMainUI& ui = Enter();
    CDComponent& cd = Must(Column().cdComp.Get());
    auto& btn = *ui.opBtn->GetComponent<engine::Button>();
    // Points the column's widget at the operate button, so the test can watch a button being
    // disabled and enabled again.
    cd.SetButton(&btn);
    // NaN compares false with everything, so a plain "not above zero" test would let it through,
    // and infinity would never drain. Both must end at once, like zero and negative times.
    const std::vector<CoolDownCase> cases{{1.0f, 10},
                                          {1.5f, 15},
                                          {0.0f, 0},
                                          {-2.0f, 0},
                                          {std::numeric_limits<float>::quiet_NaN(), 0},
                                          {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        // The previous case left the widget inactive at its end, so it is switched on again before
        // each start.
        cd.gameObject().SetActive(true);
        cd.StartCounter(c.cdTime);
        if (c.ticksToEnd == 0) {
            EXPECT_FALSE(cd.Counting()) << c.cdTime;
            EXPECT_FALSE(cd.gameObject().activeSelf()) << c.cdTime;
            EXPECT_TRUE(btn.interactable()) << c.cdTime;
            continue;
        }
        // Tick k comes at (k - 1) * 0.1 s: just before the last one it still counts.
        Seconds(0.1f * static_cast<float>(c.ticksToEnd - 1) - 0.03f);
        // For 1.0 s the tenth tick falls at 0.9 s: the widget is checked at about 0.87 s, still
        // counting, and again at about 0.93 s, finished. For 1.5 s the two checks lie around 1.4
        // s.
        EXPECT_TRUE(cd.Counting()) << c.cdTime;
        EXPECT_FALSE(btn.interactable()) << c.cdTime;
        Seconds(0.06f);
        EXPECT_FALSE(cd.Counting()) << c.cdTime;
        EXPECT_FALSE(cd.gameObject().activeSelf()) << c.cdTime;
        EXPECT_TRUE(btn.interactable()) << c.cdTime;
    }
}

TEST_F(MatchHudTest, ASecondStartDrainsTwiceAsFastAndEndsOnce) {
    Enter();
    CDComponent& cd = Must(Column().cdComp.Get());
    cd.gameObject().SetActive(true);
    cd.StartCounter(1.0f);
    cd.StartCounter(1.0f);
    // Alone it would run to 0.9 s; two ticks each 0.1 s end it by 0.5 s.
    Seconds(0.45f);
    // The second start counts from full again with its own immediate tick, then two ticks arrive
    // every 0.1 s: 3, 5, 7 and 9 by 0.4 s, and the tenth at 0.5 s. So it still counts at 0.45 s
    // and is done at 0.55 s.
    EXPECT_TRUE(cd.Counting());
    Seconds(0.1f);
    EXPECT_FALSE(cd.Counting());
    // Both repeating calls must be cancelled at the end; one left over would go on ticking a
    // finished widget.
    EXPECT_FALSE(cd.IsInvoking());
}

// ---- prop bar and use-prop column

engine::Vector2 Centre(const engine::GameObject& o) {
    const engine::Vector3 p = o.GetComponent<engine::RectTransform>()->position();
    return {p.x, p.y};
}

// Runs the column tests at several canvas scales; the parameter enlarges screen and canvas
// together, so the layout in canvas units stays the same.
class UsePropColumnTest : public MatchHudTest, public testing::WithParamInterface<float> {
  protected:
    // The screen resolution is global and would otherwise carry over into tests that run later.
    void TearDown() override { engine::Screen::Reset(); }
    GameMainUI& EnterScaled() {
        const float scale = GetParam();
        engine::Screen::SetResolution(static_cast<int>(1280 * scale), static_cast<int>(720 * scale));
        GameMainUI& ui = Enter();
        ui.GetComponent<engine::Canvas>()->SetScaleFactor(scale);
        Step();
        return ui;
    }
    // The selected button lies in the frame and is the only one that takes taps.
    void ExpectFramed(protoPB::EPropType t) {
        ASSERT_EQ(SelectedType(), t);
        const UsePropBtnItem* sel = Column().SelectedItem();
        EXPECT_TRUE(Column().selectRect->worldRect().Contains(Centre(sel->gameObject())));
        for (const auto& h : Column().itemList) EXPECT_EQ(h->btn->interactable(), h.Get() == sel);
        EXPECT_TRUE(CellLit(t));
    }
    // A running total over the recorder's plays, not the number since the last call.
    int StepSounds() {
        int n = 0;
        for (const auto& p : Must(engine::AudioSystem::Install(harness_.engine()).recorder()).plays())
            n += p.clip == "selectprop" ? 1 : 0;
        return n;
    }
    // Takes canvas units and scales them to screen pixels, so one distance means the same number
    // of list steps at every scale. The pointer moves in steps of 10 units; distances below 10
    // would give none. Positive values move on to later buttons, negative ones back.
    void DragList(float canvasUnits) {
        const float scale = GetParam();
        const engine::Vector2 from = driver_.CenterOf("MainUI/UseColumn/List");
        const int steps = static_cast<int>(std::fabs(canvasUnits) / 10.0f);
        driver_.Drag(from, from + engine::Vector2(0.0f, canvasUnits * scale), steps);
        Step();
    }
};

TEST_P(UsePropColumnTest, DragsStepOneButtonPer40UnitsAndTheFramePicksTheSameButtonAtAnyScale) {
    EnterScaled();
    const std::vector<protoPB::EPropType> types{protoPB::Sword, protoPB::ZhiXueCao, protoPB::JinChuangYao,
                                                protoPB::Shoes, protoPB::StealthBall};
    for (const auto t : types) Add(t, 1);
    ExpectFramed(protoPB::Sword);
    // Down from the first: no step and no sound; a short drag neither.
    DragList(-60.0f);
    DragList(30.0f);
    ExpectFramed(protoPB::Sword);
    EXPECT_EQ(StepSounds(), 0);
    // 130 units hold three whole steps of 40, from Sword to Shoes, with one sound per step. Then
    // -50 goes back one button, and 200 would be five steps but stops at the last button after
    // two.
    DragList(130.0f);
    ExpectFramed(protoPB::Shoes);
    EXPECT_EQ(StepSounds(), 3);
    DragList(-50.0f);
    ExpectFramed(protoPB::JinChuangYao);
    DragList(200.0f);
    ExpectFramed(protoPB::StealthBall);
    ASSERT_TRUE(driver_.Tap("MainUI/PropBar/Grid/Prop2dItem"));  // the first cell: Sword
    ExpectFramed(protoPB::Sword);
}

INSTANTIATE_TEST_SUITE_P(Scales, UsePropColumnTest, testing::Values(1.0f, 1.5f));

TEST_F(MatchHudTest, ASecondPickUpChangesOnlyTheCountAndTheLastUseSelectsTheNeighbour) {
    Enter();
    // Drops the operate requests sent while entering, so that the first report counted is the
    // sword's.
    Sent(protoPB::ReqOperate);
    Add(protoPB::Sword, 1);
    Add(protoPB::ZhiXueCao, 2);
    Add(protoPB::JinChuangYao, 1);
    // The first button is selected at once; the sword has an in-hand model.
    ASSERT_EQ(SelectReports().size(), 1u);
    // Add passes the new total, not an increase: the label goes from 2 to 5, not 7, and no second
    // button appears. SubBagItem, in contrast, takes the amount used, so 2 and then 3 bring it to
    // zero and remove the cell.
    Add(protoPB::ZhiXueCao, 5);
    EXPECT_EQ(Bar().Cell(protoPB::ZhiXueCao)->countText->text(), "5");
    EXPECT_EQ(Column().itemList.size(), 3u);
    EXPECT_EQ(SelectedType(), protoPB::Sword);

    Bar().Cell(protoPB::ZhiXueCao)->SelectedItem();
    EXPECT_EQ(SelectedType(), protoPB::ZhiXueCao);
    ASSERT_EQ(SelectReports().size(), 1u);  // away from the sword
    ui_->SubBagItem(protoPB::ZhiXueCao, 2);
    EXPECT_EQ(Bar().Cell(protoPB::ZhiXueCao)->countText->text(), "3");
    ui_->SubBagItem(protoPB::ZhiXueCao, 3);
    EXPECT_EQ(Bar().Cell(protoPB::ZhiXueCao), nullptr);
    EXPECT_EQ(Column().itemList.size(), 2u);
    // The used-up prop was the middle of three buttons, so the one after it moves up and is
    // selected. When that one goes it is the last in the list, and the selection falls back to the
    // sword before it.
    EXPECT_EQ(SelectedType(), protoPB::JinChuangYao);
    EXPECT_TRUE(CellLit(protoPB::JinChuangYao));
    EXPECT_TRUE(SelectReports().empty());  // neither has a model in hand

    ui_->SubBagItem(protoPB::JinChuangYao, 1);
    EXPECT_EQ(SelectedType(), protoPB::Sword);
    EXPECT_TRUE(CellLit(protoPB::Sword));
    const auto reports = SelectReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].proptype(), protoPB::Sword);

    ui_->SubBagItem(protoPB::Sword, 1);
    EXPECT_TRUE(Column().itemList.empty());
    EXPECT_EQ(Column().SelectedItem(), nullptr);
    EXPECT_EQ(Bar().currentSelectItem.Get(), nullptr);
}

TEST_F(MatchHudTest, UsingUpTheSwordReportsTheNextPropThoughItHasNoModelInHand) {
    Enter();
    Add(protoPB::Sword, 1);
    Add(protoPB::ZhiXueCao, 2);
    ASSERT_EQ(SelectReports().size(), 1u);
    ui_->SubBagItem(protoPB::Sword, 1);
    ASSERT_EQ(SelectedType(), protoPB::ZhiXueCao);
    EXPECT_TRUE(CellLit(protoPB::ZhiXueCao));
    const auto reports = SelectReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].proptype(), protoPB::ZhiXueCao);
    // The last type going leaves nothing selected and reports nothing.
    ui_->SubBagItem(protoPB::ZhiXueCao, 2);
    EXPECT_TRUE(SelectReports().empty());
    // Selects and removes a sword again, so that a remembered sword would show up as a false
    // report when the next prop is added.
    Add(protoPB::Sword, 1);
    ASSERT_EQ(SelectReports().size(), 1u);
    ui_->SubBagItem(protoPB::Sword, 1);
    EXPECT_TRUE(SelectReports().empty());
    // A first prop afterwards is measured against no type, not the sword that went.
    Add(protoPB::JinChuangYao, 1);
    EXPECT_TRUE(SelectReports().empty());
}

TEST_F(MatchHudTest, RemovingAButtonThatIsNotSelectedKeepsTheSelection) {
    Enter();
    for (const auto t : {protoPB::ZhiXueCao, protoPB::JinChuangYao, protoPB::Shoes}) Add(t, 1);
    // Selects the middle button, then removes the one before it, which shifts the selected index,
    // and the one after it, which does not. The same prop must stay selected both times.
    Bar().OnPropViewSelectItem(protoPB::JinChuangYao);
    ui_->SubBagItem(protoPB::ZhiXueCao, 1);
    EXPECT_EQ(SelectedType(), protoPB::JinChuangYao);
    ui_->SubBagItem(protoPB::Shoes, 1);
    EXPECT_EQ(SelectedType(), protoPB::JinChuangYao);
    Add(protoPB::Shoes, 1);
    Bar().OnPropViewSelectItem(protoPB::Shoes);
    EXPECT_EQ(SelectedType(), protoPB::Shoes);
}

TEST_F(MatchHudTest, CountsBelowOneAndUnknownTypesChangeNothing) {
    Enter();
    Add(protoPB::ZhiXueCao, 2);
    engine::LogCapture log;
    ui_->SubBagItem(protoPB::ZhiXueCao, 0);
    ui_->SubBagItem(protoPB::ZhiXueCao, -4);
    ui_->SubBagItem(protoPB::Shoes, 1);
    EXPECT_EQ(Bar().Cell(protoPB::ZhiXueCao)->count, 2);
    EXPECT_EQ(Column().itemList.size(), 1u);
    // Counted before the unknown type is selected below, so anything that call might log is not
    // part of the two.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    Bar().OnPropViewSelectItem(protoPB::Shoes);
    EXPECT_EQ(SelectedType(), protoPB::ZhiXueCao);
}

TEST_F(MatchHudTest, OnlyTheSelectedButtonUsesItsPropAndTheColumnCoolsDown) {
    GameMainUI& ui = Enter();
    std::vector<protoPB::EPropType> used;
    ui.RegisterUsePropCallBack([&](protoPB::EPropType t) { used.push_back(t); });
    Add(protoPB::ZhiXueCao, 2);
    Add(protoPB::JinChuangYao, 1);
    UsePropBtnItem& second = Must(Column().itemList.at(1).Get());
    Must(second.btn.Get()).Press();
    EXPECT_TRUE(used.empty());
    Column().SelectedItem()->btn->Press();
    EXPECT_EQ(used, std::vector<protoPB::EPropType>{protoPB::ZhiXueCao});
    EXPECT_TRUE(Column().cdComp->Counting());
    // Lets the cool-down run out first, so that the use refused below is refused because of
    // DisableOperate and not because a cool-down is still active.
    Seconds(1.6f);
    EXPECT_FALSE(Column().cdComp->gameObject().activeSelf());
    // Dead: the column goes and a use that still reaches it does nothing.
    ui.DisableOperate();
    Column().UsePropCallback(protoPB::ZhiXueCao);
    EXPECT_EQ(used.size(), 1u);
}

TEST_F(MatchHudTest, InARoomThatNeedsAStartTheColumnWaitsForTheMission) {
    // Set before the scene is entered. This test does not go through Enter, so it also has to fill
    // ui_ itself before Column can be used.
    GameScene::GameType = protoPB::GTCave;
    EnterMatch("CaveScene", 1);
    Step();
    ui_ = engine::GameObject::FindObjectOfType<GameScene>()->MainSceneUI();
    ASSERT_NE(ui_, nullptr);
    EXPECT_FALSE(Column().gameObject().activeSelf());
    ui_->EnableUseProp();
    EXPECT_TRUE(Column().gameObject().activeSelf());
}

// A column whose button template is missing: no size to scale by.
constexpr const char* kBareColumn = R"({"name": "Column",
  "components": [{"type": "RectTransform", "fields": {"sizeDelta": [170, 430]}},
    {"type": "UIUsePropView", "fields": {"uiOneStepView": "List", "selectRect": "List/Frame"}}],
  "children": [
    {"name": "List", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
      {"type": "UIOneStepScrollView", "fields": {"content": "List/Content", "horizontal": false}}],
     "children": [
      {"name": "Content", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1]}}]},
      {"name": "Frame", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [140, 140]}}]}]}]})";

TEST_F(MatchHudTest, AButtonTemplateWithoutASizeKeepsTheSelectedButtonAtItsOwnSize) {
    Enter();
    const auto tmpl = engine::Template::Parse(kBareColumn, "Column");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* obj = engine::Object::Instantiate(*tmpl, &ui_->transform());
    ASSERT_NE(obj, nullptr);
    UIUsePropView& column = Must(obj->GetComponent<UIUsePropView>());
    engine::LogCapture log;
    // Initialized by hand against the real bar. With no template size to divide by, the scale must
    // fall back to 1 and the step length must stay finite, or later scrolling would work with
    // infinite or NaN positions.
    column.Init(Bar());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "use-prop column: button template or frame without a size"));
    EXPECT_EQ(column.ItemBigScale(), engine::Vector2(1.0f));
    EXPECT_TRUE(std::isfinite(column.oneStepVec.y));
}

}  // namespace
