/*
 * Opens boxes through MsgBoxManager and checks the box, the mask, the sounds and the order in
 * which closing and the caller's action happen. The fixture builds the interface root and a sound
 * manager, and the tests then show boxes, step the simulated clock and tap buttons by their path
 * under the root. The mask is shared by boxes and the waiting spinner, so several tests check who
 * may hide it. Others cover the choice of MsgParam constructor, the pop animation's frame counts
 * and the manager's life across scenes.
 */
#include <any>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/MsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/MsgOkCancelBox.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

class MsgBoxManagerTest : public FrontendTest {
  protected:
    void SetUp() override {
        root_ = Make(frontendtest::kBoxRoot, "MsgBoxManager");
        Make(frontendtest::kSoundManager, "SoundManager");
        manager_ = MsgBoxManager::Instance();
        ASSERT_NE(manager_, nullptr);
        mask_ = manager_->Mask.Get();
        ASSERT_NE(mask_, nullptr);
    }

    // Searches by the base type, so information and question boxes are both counted; tests cast to
    // learn which kind was made.
    std::vector<UIMsgBox*> Boxes() const { return engine::GameObject::FindObjectsOfType<UIMsgBox>(); }

    engine::GameObject* root_ = nullptr;
    MsgBoxManager* manager_ = nullptr;
    engine::GameObject* mask_ = nullptr;
};

TEST_F(MsgBoxManagerTest, AnInfoBoxShowsItsTextsBehindTheMaskWithTheWindowSound) {
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("提示", "该房间正游戏中", nullptr));
    harness_.Step();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The cast also proves that the Info type led to the plain box and not to the one with a
    // cancel button.
    auto* box = dynamic_cast<MsgBox*>(boxes[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "提示");
    EXPECT_EQ(box->contentTxt->text(), "该房间正游戏中");
    EXPECT_TRUE(mask_->activeSelf());
    EXPECT_EQ(Played(), std::vector<std::string>{"popwindow"});
    EXPECT_EQ(box->transform().parent(), &root_->transform());
}

// Two texts are a title and a content; extension data cannot be picked by a text.
static_assert(!std::is_constructible_v<MsgParam, std::string, std::any>);
// std::any can hold nearly any copyable value, so such a constructor could take a second text as
// extension data and lose the content. Extension data therefore goes through the named
// WithExtensionData.
static_assert(!std::is_constructible_v<MsgParam, const char*, std::any>);
static_assert(std::is_constructible_v<MsgParam, const char*, std::function<void()>>);

TEST_F(MsgBoxManagerTest, TwoTextsAreTitleAndContentAndOneTextWithAnActionIsTheContent) {
    const MsgParam refused("提示", "该房间正游戏中");
    EXPECT_EQ(refused.Title, "提示");
    EXPECT_EQ(refused.Content, "该房间正游戏中");
    EXPECT_FALSE(refused.ExtensionData.has_value());
    manager_->ShowMsgBox(EMsgBoxType::Info, refused);
    // Popping in and settling take about 21 frames, so after 30 the box is at rest.
    harness_.StepFrames(30);
    auto* box = dynamic_cast<MsgBox*>(Boxes().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentTxt->text(), "该房间正游戏中");

    int runs = 0;
    // This replaces the box above, so at(0) below finds the new one. The lambda must select the
    // content-and-action form, which leaves the title empty.
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("只有内容", [&] { ++runs; }));
    harness_.StepFrames(30);
    box = dynamic_cast<MsgBox*>(Boxes().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "");
    EXPECT_EQ(box->contentTxt->text(), "只有内容");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/MsgBox/BtnOk"));
    EXPECT_EQ(runs, 1);

    // A bare nullptr has to mean "no action"; taken as a text it would make the first argument the
    // title.
    const MsgParam noAction("内容", nullptr);
    EXPECT_EQ(noAction.Content, "内容");
    EXPECT_FALSE(noAction.OkCallBack);
    const MsgParam result = MsgParam::WithExtensionData("游戏结束", std::any(7));
    EXPECT_EQ(result.Title, "游戏结束");
    EXPECT_EQ(std::any_cast<int>(result.ExtensionData), 7);
}

TEST_F(MsgBoxManagerTest, TypesWithoutABoxShowNothingAndPlayNothing) {
    // The shared root names prefabs for the information and question boxes only, so ResultBox has
    // none here either. Neither mask nor sound may come on without a box, or the mask would cover
    // the screen with nothing to close.
    for (EMsgBoxType type : {EMsgBoxType::Warning, EMsgBoxType::Error, EMsgBoxType::ResultBox}) {
        manager_->ShowMsgBox(type, MsgParam("t", "c", nullptr));
        harness_.Step();
        EXPECT_TRUE(Boxes().empty()) << static_cast<int>(type);
        EXPECT_FALSE(mask_->activeSelf());
        EXPECT_TRUE(Played().empty());
    }
}

TEST_F(MsgBoxManagerTest, ANewBoxReplacesTheShownOneWithoutItsOkAction) {
    bool firstOk = false;
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("a", "first", [&] { firstOk = true; }));
    // No frame passes between the two calls, so the replacement has to work on a box that has just
    // been made. Being replaced is not an answer, so the first action must not run.
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("b", "second", nullptr));
    harness_.Step();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    auto* shown = dynamic_cast<MsgBox*>(boxes[0]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->contentTxt->text(), "second");
    EXPECT_FALSE(firstOk);
    EXPECT_TRUE(mask_->activeSelf());
}

TEST_F(MsgBoxManagerTest, OkHidesTheMaskAndClosesTheBoxBeforeItsActionRuns) {
    // Both flags start as true, so only an action that really ran and saw the closed state can
    // turn them false. The order lets an action open another box without the closing one hiding
    // its mask.
    bool maskDuringAction = true;
    bool boxShownDuringAction = true;
    int runs = 0;
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("t", "c", [&] {
                             maskDuringAction = mask_->activeSelf();
                             boxShownDuringAction = manager_->IsBoxShown();
                             ++runs;
                         }));
    harness_.StepFrames(30);
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/MsgBox/BtnOk"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(maskDuringAction);
    EXPECT_FALSE(boxShownDuringAction);
    // The manager forgets the box at once, but the check that its object is gone waits for the end
    // of a frame.
    harness_.Step();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MsgBoxManagerTest, CancelOnlyClosesAndOkRunsTheQuestionsAction) {
    int runs = 0;
    manager_->ShowMsgBox(EMsgBoxType::OKCancel, MsgParam("提示", "你确定要退出游戏吗", [&] { ++runs; }));
    harness_.StepFrames(30);
    auto* box = dynamic_cast<MsgOkCancelBox*>(Boxes().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleLab->text(), "提示");
    EXPECT_EQ(box->content->text(), "你确定要退出游戏吗");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/MsgOkCancelBox/BtnCancel"));
    harness_.Step();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(mask_->activeSelf());

    // A second question after a cancelled one shows that the cancel left nothing behind that
    // blocks the next box; runs goes from 0 to 1 through OK alone.
    manager_->ShowMsgBox(EMsgBoxType::OKCancel, MsgParam("提示", "再问一次", [&] { ++runs; }));
    harness_.StepFrames(30);
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/MsgOkCancelBox/BtnOk"));
    EXPECT_EQ(runs, 1);
}

TEST_F(MsgBoxManagerTest, ABoxPopsToItsBigScaleInTwelveFramesAndSettlesInEightMore) {
    harness_.Step(1.0f / 60.0f);  // boxes are asked for inside a frame of 60 fps
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("t", "c", nullptr));
    UIMsgBox* box = Boxes().at(0);
    const auto& tf = box->transform();
    int frames = 0;
    // The tolerance accepts a float that lands just under 1.2, and the cap of 60 turns a stuck
    // animation into a failed count instead of an endless loop.
    while (tf.localScale().x < 1.2f - 1e-4f && frames < 60) {
        harness_.Step(1.0f / 60.0f);
        ++frames;
    }
    // The first step runs inside ShowMsgBox, so the big scale lands in the 11th frame after it.
    EXPECT_EQ(frames + 1, 12);
    EXPECT_NEAR(tf.localScale().y, 1.2f, 1e-4f);
    int settle = 0;
    while (tf.localScale().x > 1.0f + 1e-4f && settle < 60) {
        harness_.Step(1.0f / 60.0f);
        ++settle;
    }
    EXPECT_EQ(settle, 9);  // the settle starts one frame after the pop-in ends, then 8 steps
    EXPECT_FLOAT_EQ(tf.localScale().z, 1.0f);
}

TEST_F(MsgBoxManagerTest, OneEventSystemIsMadePerSceneThatLacksOne) {
    // The fixture makes no event system itself, so the count starts at zero and the first box has
    // to bring one; the second box must find it and add none.
    auto count = [] { return engine::GameObject::FindObjectsOfType<engine::EventSystem>().size(); };
    ASSERT_EQ(count(), 0u);
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("t", "one", nullptr));
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("t", "two", nullptr));
    harness_.Step();
    EXPECT_EQ(count(), 1u);
}

TEST_F(MsgBoxManagerTest, TheSpinnerTurnsWhileShownAndStoppingItLeavesAnOpenBoxsMask) {
    manager_->Waitting();
    engine::GameObject* spinner = manager_->waittingObj.Get();
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(spinner->activeSelf());
    EXPECT_TRUE(mask_->activeSelf());
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 20.0f, 1e-3f);  // first turn at once
    harness_.StepSeconds(0.35f, 0.05f);
    // A turn is 20 degrees. From 20 to 80 is three turns in 0.35 s, which fits one about every 0.1
    // s.
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 80.0f, 1e-3f);
    manager_->StopWaitting();
    // Long enough for about three more turns, so an unchanged 80 shows that the repeating turn was
    // stopped and not just hidden.
    harness_.StepSeconds(0.3f, 0.05f);
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 80.0f, 1e-3f);
    EXPECT_FALSE(mask_->activeSelf());

    // Here the box needs the mask too, so stopping the spinner must leave it on.
    manager_->ShowMsgBox(EMsgBoxType::Info, MsgParam("t", "c", nullptr));
    manager_->Waitting();
    manager_->StopWaitting();
    EXPECT_TRUE(mask_->activeSelf());
}

TEST_F(MsgBoxManagerTest, DeveloperKeysActOnlyWhenTheSettingsAllowThem) {
    ui_.PressKey(engine::KeyCode::W);
    EXPECT_FALSE(manager_->waittingObj->activeSelf());
    // The settings are global, but the fixture's constructor resets them, so this does not carry
    // over to the next test.
    Settings::Current().developerKeys = true;
    ui_.PressKey(engine::KeyCode::W);
    EXPECT_TRUE(manager_->waittingObj->activeSelf());
    ui_.PressKey(engine::KeyCode::E);
    EXPECT_FALSE(manager_->waittingObj->activeSelf());
}

TEST_F(MsgBoxManagerTest, ALaterManagerStaysUnusedAndTheFirstSurvivesSceneChanges) {
    engine::GameObject* second = Make(frontendtest::kBoxRoot, "MsgBoxManager");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MsgBoxManager::Instance(), manager_);
    // Destroying the unused manager must not clear the instance that belongs to the first one.
    engine::Object::DestroyImmediate(second);
    EXPECT_EQ(MsgBoxManager::Instance(), manager_);
    ASSERT_TRUE(harness_.LoadScene("Lobby"));
    ASSERT_TRUE(harness_.LoadScene("Loading"));
    EXPECT_EQ(MsgBoxManager::Instance(), manager_);
    EXPECT_TRUE(root_->IsAlive());
}

TEST_F(MsgBoxManagerTest, TheSessionsBoxesGoThroughTheManager) {
    int runs = 0;
    // The call names no manager; finding the button under MsgBoxManager shows that the hook leads
    // there.
    ClientHooks::ShowInfo("网络异常", "与服务器断开连接,尝试重启客户端", [&] { ++runs; });
    harness_.StepFrames(30);
    auto* box = dynamic_cast<MsgBox*>(Boxes().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleTxt->text(), "网络异常");
    ASSERT_TRUE(ui_.Tap("MsgBoxManager/MsgBox/BtnOk"));
    EXPECT_EQ(runs, 1);
}

}  // namespace
