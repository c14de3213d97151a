#include "engine/ui/EventSystem.h"
#include "frontend/boxes/MsgBox.h"
#include "frontend/boxes/MsgBoxManager.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

// The box root lives for the whole run; a box shown in one scene must stay
// shown, and usable, in the next.
class BoxAcrossScenesTest : public FrontendTest {
  protected:
    void SetUp() override {
        Make(frontendtest::kBoxRoot, "MsgBoxManager");
        Make(frontendtest::kSoundManager, "SoundManager");
        ASSERT_NE(MsgBoxManager::Instance(), nullptr);
    }
    static std::size_t EventSystems() {
        return engine::GameObject::FindObjectsOfType<engine::EventSystem>().size();
    }
};

TEST_F(BoxAcrossScenesTest, ABoxShownBeforeASceneChangeIsStillShownWithOneEventSystemInTheNewScene) {
    // "Lobby" brings its own event system; "Loading" has none.
    const std::pair<const char*, const char*> changes[] = {{"Loading", "Lobby"}, {"Lobby", "Loading"}};
    for (const auto& [from, to] : changes) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        ASSERT_TRUE(harness_.LoadScene(from));
        harness_.Step();
        int oks = 0;
        MsgBoxManager::Instance()->ShowMsgBox(EMsgBoxType::Info, MsgParam("提示", "跨场景", [&] { ++oks; }));
        harness_.StepFrames(30);
        ASSERT_EQ(EventSystems(), 1u);

        ASSERT_TRUE(harness_.LoadScene(to));
        harness_.StepFrames(2);
        EXPECT_EQ(engine::SceneManager::ActiveScene().name(), to);
        const auto boxes = engine::GameObject::FindObjectsOfType<MsgBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0]->gameObject().activeInHierarchy());
        EXPECT_EQ(boxes[0]->contentTxt->text(), "跨场景");
        EXPECT_TRUE(MsgBoxManager::Instance()->IsBoxShown());
        EXPECT_EQ(EventSystems(), 1u);
        // The box still takes its tap in the new scene.
        EXPECT_TRUE(ui_.Tap("MsgBoxManager/MsgBox/BtnOk"));
        EXPECT_EQ(oks, 1);
        EXPECT_FALSE(MsgBoxManager::Instance()->IsBoxShown());
        harness_.StepFrames(2);
    }
}

}  // namespace
