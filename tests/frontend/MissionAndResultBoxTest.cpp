/*
 * Drives the mission panel and the match result box through MsgBoxManager and checks what the
 * player would see: place on screen, texts, profile, mask and scene. The first fixture sets up the
 * type registry, the global data and the manager; the second derives from it and adds a player
 * profile and a way to show the result box. Tests move time on by stepping the harness frame by
 * frame, so an expectation about a slide or a timer is tied to the number of frames stepped before
 * it. The mission tests build the HUD with Hud() before they measure the panel.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "data/Global.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/MissionBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/ResultBox.h"
#include "frontend/items/InfoItem.h"
#include "frontend/loading/Loading.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

// A HUD canvas holding only the mission panel, as the match layout places it.
constexpr const char* kMissionHud = R"({"name": "Hud",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [
    {"name": "MissionBox", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [500, 140]}},
      {"type": "MissionBox", "fields": {"titleTxt": "MissionBox/Title", "contentTxt": "MissionBox/Content"}}],
     "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Content", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";

// Fifty frames make a second, so Seconds(0.6f) steps 30 frames.
constexpr float kFrame = 1.0f / 50.0f;

class MissionBoxTest : public FrontendTest {
  protected:
    // MissionBox is registered here, before Hud() builds a layout that names the type. The result
    // box entry is needed by the derived fixture, which shares this set-up.
    void SetUp() override {
        MissionBox::RegisterType();
        Global::Instance().InitGlobalData();
        Make(frontendtest::kBoxRoot, "MsgBoxManager");
        manager_ = MsgBoxManager::Instance();
        ASSERT_NE(manager_, nullptr);
        // The entry scene names the result box; the shared root leaves it out.
        manager_->MsgBoxTypePrefabDict[EMsgBoxType::ResultBox] =
            engine::TemplateRef("Prefab/UI/MsgBox/ResultBox");
    }
    // The screen size is shared state: without the reset, the 1920x1080 of the resize test would
    // carry over into later tests that expect 1280x720.
    void TearDown() override { engine::Screen::Reset(); }
    // Steps one frame before it looks the box up and keeps the pointer for At and OnScreen, which
    // use it without a check, so call this first. It throws because the fatal gtest assertions
    // can't be used in a function that returns a value.
    MissionBox& Hud() {
        Make(kMissionHud, "Hud");
        harness_.Step(kFrame);
        box_ = engine::GameObject::FindObjectOfType<MissionBox>();
        if (box_ == nullptr) throw std::runtime_error("no mission box");
        return *box_;
    }
    // The place relative to the anchor, which can be compared with defaultPosition; OnScreen gives
    // the place in screen units, which depends on the window size.
    engine::Vector2 At() const { return box_->GetComponent<engine::RectTransform>()->anchoredPosition(); }
    engine::Rect OnScreen() const { return box_->GetComponent<engine::RectTransform>()->worldRect(); }
    // The quotient of two floats may land just under a whole number, and truncating it would lose
    // a frame; rounding keeps 2.4 s at 120 frames.
    void Seconds(float s) { harness_.StepFrames(static_cast<int>(std::lround(s / kFrame)), kFrame); }

    MsgBoxManager* manager_ = nullptr;
    MissionBox* box_ = nullptr;
};

TEST_F(MissionBoxTest, AMissionSlidesDownUnderItsTitleWithLineBreaksAndClosesFiveSecondsAfterTheLastShow) {
    MissionBox& box = Hud();
    // At rest the panel lies just above the top edge, centred.
    EXPECT_FLOAT_EQ(OnScreen().y, 720.0f);
    // Half of a 1280 wide screen. Y grows upwards here, so a bottom edge at 720 puts the whole
    // panel out of view.
    EXPECT_FLOAT_EQ(OnScreen().center().x, 640.0f);
    ASSERT_TRUE(manager_->ShowMission(1));
    EXPECT_EQ(box.titleTxt->text(), "任务");
    EXPECT_EQ(box.contentTxt->text(), "时限之内，\n拾取场上的宝物与材料，\n拾得最多者获胜！");
    Seconds(0.6f);
    // The slide is over within 0.6 s, and the panel's top edge then touches the top of the screen.
    EXPECT_FLOAT_EQ(OnScreen().yMax(), 720.0f);
    Seconds(2.4f);
    ASSERT_TRUE(manager_->ShowMission(0));  // at second 3: the text changes, the box slides again
    EXPECT_EQ(box.contentTxt->text(), "找到出口，带着宝物离开！");
    // The first show would have closed the box at second 5. Being still down at 7.8 shows that the
    // second show replaced that timer with one ending at 3 + 5 = 8.
    Seconds(4.8f);  // second 7.8: still down
    EXPECT_TRUE(box.bShow);
    EXPECT_FLOAT_EQ(OnScreen().yMax(), 720.0f);
    // Leaves 0.6 s after the close at second 8, time enough for the slide back up.
    Seconds(0.8f);  // second 8.6: up again
    EXPECT_FALSE(box.bShow);
    EXPECT_FLOAT_EQ(OnScreen().y, 720.0f);
}

TEST_F(MissionBoxTest, ThePanelStaysAtTheTopCentreOfAResizedWindow) {
    Hud();
    manager_->ShowMission(1);
    Seconds(0.6f);
    // The size changes while the panel is down, so both the shown place and the later place of
    // rest must follow the new edge and the new centre, 1920 / 2 = 960.
    engine::Screen::SetResolution(1920, 1080);
    harness_.Step(kFrame);
    EXPECT_FLOAT_EQ(OnScreen().yMax(), 1080.0f);
    EXPECT_FLOAT_EQ(OnScreen().center().x, 960.0f);
    manager_->CloseMission();
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(OnScreen().y, 1080.0f);
}

TEST_F(MissionBoxTest, ClosingWhileItSlidesDownEndsAtRestAndASecondCloseDoesNothing) {
    MissionBox& box = Hud();
    manager_->ShowMission(1);
    // Ten frames, which is before the slide down is known to be finished; the close has to take
    // over from a running slide.
    Seconds(0.2f);
    manager_->CloseMission();
    Seconds(0.8f);
    EXPECT_EQ(At(), box.defaultPosition);
    manager_->CloseMission();
    // Runs past the five seconds of the first show, so a timer left over from it would also have
    // fired by now.
    Seconds(6.0f);
    EXPECT_EQ(At(), box.defaultPosition);
}

TEST_F(MissionBoxTest, AMissingTextOrBoxFailsWithItsLineAndStartsNoTimer) {
    engine::LogCapture log;
    // No HUD has been built yet, so there is no panel to find; the later call with mission 7 has a
    // panel but no text.
    EXPECT_FALSE(manager_->ShowMission(1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant Find MissionBox"));
    EXPECT_FALSE(manager_->IsInvoking("CloseMission"));
    Hud();
    EXPECT_FALSE(manager_->ShowMission(7));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant Find Mission :7"));
    EXPECT_FALSE(manager_->IsInvoking("CloseMission"));
    EXPECT_FALSE(box_->bShow);
}

// ---- result box

protoPB::GameResult Result(int lv, int winExp, int curExp, int coin) {
    // winExp is the gain that the box prints, curExp the total that the profile takes over. With a
    // profile at 50, a result of 30 and 130 leaves 130, not 80.
    protoPB::GameResult r;
    r.set_curlv(lv);
    r.set_winexp(winExp);
    r.set_curexp(curExp);
    r.set_rewardcoin(coin);
    return r;
}

class ResultBoxTest : public MissionBoxTest {
  protected:
    void Profile(int level, int exp, int coin) {
        protoPB::RoleData role;
        role.set_level(level);
        role.set_exp(exp);
        role.set_coin(coin);
        Global::Instance().InitRoleInfos(role);
    }
    // The result travels as the extension data of the message, beside an empty text. The box is
    // looked up one frame after the request.
    ResultBox& Show(const protoPB::GameResult& r) {
        manager_->ShowMsgBox(EMsgBoxType::ResultBox, MsgParam::WithExtensionData("", r));
        harness_.Step(kFrame);
        auto* box = engine::GameObject::FindObjectOfType<ResultBox>();
        if (box == nullptr) throw std::runtime_error("no result box");
        return *box;
    }
    // Dereferences the profile, so Profile() must have run before.
    RoleInfoData& Info() { return *Global::Instance().RoleInfo; }
};

// The three strings are the lines expected in the box; the three numbers are the profile expected
// afterwards, starting from level 2, 50 experience and 100 coins.
struct ResultCase {
    protoPB::GameResult result;
    std::string lv, exp, coin;
    int level, expAfter, coinAfter;
};

TEST_F(ResultBoxTest, TheLinesShowTheResultAndTheProfileTakesIt) {
    // Added to the 100 coins of the profile, this would overflow a 32-bit count, so the last case
    // shows the sum being capped.
    const int big = std::numeric_limits<std::int32_t>::max();
    const std::vector<ResultCase> cases{
        {Result(5, 30, 130, 0), "等级 : 5", "经验 : +30", "金币 : +0", 5, 130, 100},
        // No experience won: the profile keeps its own.
        {Result(4, 0, 120, 25), "等级 : 4", "经验 : +0", "金币 : +25", 4, 50, 125},
        // Level 0 is no level; the profile keeps 2.
        {Result(0, 10, 60, 5), "等级 : 0", "经验 : +10", "金币 : +5", 2, 60, 105},
        // A coin sum past the largest count stays there.
        {Result(3, 0, 0, big), "等级 : 3", "经验 : +0", "金币 : +" + std::to_string(big), 3, 50, big},
    };
    for (const auto& c : cases) {
        // Each case starts from the same profile, so no result builds on the one before.
        Profile(2, 50, 100);
        ResultBox& box = Show(c.result);
        EXPECT_EQ(box.lvTxt->text(), c.lv);
        EXPECT_EQ(box.expTxt->text(), c.exp);
        EXPECT_EQ(box.coinTxt->text(), c.coin);
        EXPECT_EQ(Info().Level(), c.level) << c.lv;
        EXPECT_EQ(Info().Exp(), c.expAfter) << c.lv;
        EXPECT_EQ(Info().Coin(), c.coinAfter) << c.lv;
        // The old box is closed and a frame passes before the next round, since Show finds its box
        // by type alone.
        box.Close();
        harness_.Step(kFrame);
    }
}

TEST_F(ResultBoxTest, PropsThenMaterialsGetOneCellEachAndGoIntoTheBag) {
    Profile(2, 50, 100);
    protoPB::GameResult r = Result(3, 5, 55, 10);
    auto* p = r.add_props();
    p->set_proptype(protoPB::ZhiXueCao);
    p->set_count(2);
    p = r.add_props();
    p->set_proptype(protoPB::Sword);
    p->set_count(1);
    auto* m = r.add_materials();
    m->set_type(protoPB::YellowPaper);
    m->set_count(4);
    ResultBox& box = Show(r);
    std::vector<InfoItem*> cells;
    // The order of the children is the order of the cells, so the checks by index below also prove
    // that props come before materials.
    for (auto* child : box.rewardContentTran->transform().children())
        cells.push_back(child->GetComponent<InfoItem>());
    ASSERT_EQ(cells.size(), 3u);
    ASSERT_TRUE(cells[0] != nullptr && cells[1] != nullptr && cells[2] != nullptr);
    EXPECT_EQ(cells[0]->PropType(), protoPB::ZhiXueCao);
    EXPECT_EQ(cells[1]->PropType(), protoPB::Sword);
    // A material cell carries no prop type, which tells it apart from the two props before it.
    EXPECT_EQ(cells[2]->PropType(), protoPB::PropNone);
    const auto* herbs = Info().Props().Find(protoPB::ZhiXueCao);
    const auto* paper = Info().Materials().Find(protoPB::YellowPaper);
    ASSERT_TRUE(herbs != nullptr && paper != nullptr);
    EXPECT_EQ(herbs->count(), 2);
    EXPECT_EQ(paper->count(), 4);
}

TEST_F(ResultBoxTest, OkClosesTheBoxHidesTheMaskAndGoesToTheLobbyThroughLoading) {
    Profile(2, 50, 100);
    // Starts from another name, so that "Lobby" at the end can only have come from pressing the
    // button.
    Loading::NextSceneName = "GameScene";
    ResultBox& box = Show(Result(3, 0, 0, 0));
    EXPECT_TRUE(manager_->Mask->activeSelf());
    box.btnOk->Press();
    harness_.Step(kFrame);
    EXPECT_FALSE(manager_->Mask->activeSelf());
    EXPECT_EQ(Loading::NextSceneName, "Lobby");
    // The loading scene is the active one, while the lobby is still just the name of the scene to
    // come.
    EXPECT_EQ(engine::SceneManager::ActiveScene().name(), "Loading");
}

}  // namespace
