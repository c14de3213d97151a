/*
 * Checks the two kinds of short message that need no answer: notices, which stack upwards and
 * fade, and the toast for a gained item, of which one exists at a time. Both are asked for through
 * MsgBoxManager and timed on the simulated clock. Notices are kept by redMessageComp, whose line
 * height follows the screen, so the fixture sets a resolution before building the root and resets
 * it afterwards.
 */
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/boxes/GetPropMsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "frontend/boxes/RedText.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

// On a screen 1100 pixels high one line of the notice band is 100 pixels.
class NoticeAndToastTest : public FrontendTest {
  protected:
    void SetUp() override {
        engine::Screen::SetResolution(1280, 1100);
        Make(frontendtest::kBoxRoot, "MsgBoxManager");
        Make(frontendtest::kSoundManager, "SoundManager");
        manager_ = MsgBoxManager::Instance();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(manager_->redMessageComp, nullptr);
    }
    void TearDown() override { engine::Screen::Reset(); }

    std::vector<RedText*> Notices() const { return engine::GameObject::FindObjectsOfType<RedText>(); }
    // The height is relative to the notice's parent, not to the screen, so it counts lines
    // directly: 200 is two lines.
    static float Y(RedText* notice) { return notice->transform().localPosition().y; }

    MsgBoxManager* manager_ = nullptr;
};

TEST_F(NoticeAndToastTest, ANewNoticeSitsTwoLinesUpOneLineHighAndPushesTheOlderOnesUp) {
    EXPECT_FLOAT_EQ(manager_->redMessageComp->LineHeight(), 100.0f);
    manager_->ShowRedMsg("请选择商品");
    harness_.Step();
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    RedText* first = notices[0];
    EXPECT_EQ(first->contentTxt->text(), "请选择商品");
    EXPECT_FLOAT_EQ(Y(first), 200.0f);
    const engine::Rect r = first->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_FLOAT_EQ(r.y, 550.0f - 50.0f + 200.0f);  // the band's middle line, two lines up

    harness_.StepSeconds(0.5f);
    // A new notice pushes the older ones up by a line, 100 pixels: the first goes from 200 over
    // 300 to 400, the second from 200 to 300. The list runs from oldest to newest, so index 2 is
    // the one still at 200.
    manager_->ShowRedMsg("金币不足");
    manager_->ShowRedMsg("合成失败");
    harness_.Step();
    notices = Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_FLOAT_EQ(Y(first), 400.0f);
    const auto& list = manager_->redMessageComp->Notices();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FLOAT_EQ(list[1]->transform().localPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(list[2]->transform().localPosition().y, 200.0f);
    const auto* newest = list[2]->GetComponent<engine::Text>();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->text(), "合成失败");
}

TEST_F(NoticeAndToastTest, ANoticeHoldsASecondThenFadesOverThreeAndIsDroppedUnmoved) {
    const float dt = 0.05f;
    harness_.Step(dt);
    manager_->ShowRedMsg("合成失败");
    RedText* notice = Notices().at(0);
    const float alpha0 = notice->contentTxt->color().a;
    harness_.StepSeconds(0.95f, dt);
    EXPECT_FLOAT_EQ(notice->contentTxt->color().a, alpha0);
    // Now 2.45 s in: after the one-second hold, 1.45 of the 3 fading seconds have passed, leaving
    // about 52 percent of the starting alpha.
    harness_.StepSeconds(1.5f, dt);
    const float mid = notice->contentTxt->color().a;
    EXPECT_GT(mid, 0.35f * alpha0);
    EXPECT_LT(mid, 0.65f * alpha0);
    // At 4.05 s the hold and the fade, 1 + 3 s, are over.
    harness_.StepSeconds(1.6f, dt);
    EXPECT_TRUE(Notices().empty());

    manager_->ShowRedMsg("请选择商品");
    const auto& list = manager_->redMessageComp->Notices();
    // The faded notice must have left the list as well; a stale entry would make the size 2.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0]->transform().localPosition().y, 200.0f);
}

TEST_F(NoticeAndToastTest, ANoticeWithoutItsTextGoesRatherThanStayForever) {
    engine::GameObject* bare =
        Make(R"({"name": "Bare", "components": [{"type": "RectTransform"}, {"type": "RedText"}]})", "Bare");
    ASSERT_NE(bare, nullptr);
    // The handle turns false once the object is destroyed, where a plain pointer would dangle.
    // Five seconds exceed the four of a normal notice.
    const engine::Handle<engine::GameObject> notice(bare);
    bare->GetComponent<RedText>()->Show("请选择商品");
    harness_.StepSeconds(5.0f, 1.0f / 60);
    EXPECT_FALSE(notice);
}

TEST_F(NoticeAndToastTest, AToastReadsGainedNameTimesCountAndStaysOneSecond) {
    harness_.Step();
    manager_->ShowGetPropMsg("金创药", 2);
    harness_.Step();
    auto* toast = engine::GameObject::FindObjectOfType<GetPropMsgBox>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->ContentLab->text(), "获得 金创药 × 2");
    EXPECT_EQ(toast->transform().parent(), &manager_->transform());
    // Along the lower edge, centred: clear of the panels' buttons and texts.
    auto* rect = toast->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const engine::Rect at = rect->worldRect();
    EXPECT_FLOAT_EQ(at.x + at.width / 2, 640.0f);
    EXPECT_GE(at.y, 0.0f);
    EXPECT_LE(at.yMax(), 60.0f);
    harness_.StepSeconds(0.9f);
    EXPECT_NE(engine::GameObject::FindObjectOfType<GetPropMsgBox>(), nullptr);
    // Together with the 0.9 s and the frame before, this passes the toast's one second.
    harness_.StepSeconds(0.15f);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<GetPropMsgBox>(), nullptr);
}

TEST_F(NoticeAndToastTest, ASecondToastReplacesTheFirstAtOnceAndGetsItsFullSecond) {
    harness_.Step();
    manager_->ShowGetPropMsg("金创药", 1);
    harness_.StepSeconds(0.5f);
    manager_->ShowGetPropMsg("止血草", 3);
    // No frame is stepped before counting, so the first toast must already be out of the search.
    auto toasts = engine::GameObject::FindObjectsOfType<GetPropMsgBox>();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->ContentLab->text(), "获得 止血草 × 3");
    // The first toast's own close, due now, must not take the second.
    harness_.StepSeconds(0.9f);
    // At 1.4 s the first toast's close, due at 1.0, has passed, while the second, shown at 0.5,
    // stays until 1.5.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<GetPropMsgBox>().size(), 1u);
    harness_.StepSeconds(0.15f);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<GetPropMsgBox>().empty());
    EXPECT_EQ(Played(), (std::vector<std::string>{"takeprop", "takeprop"}));
}

}  // namespace
