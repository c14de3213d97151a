#include "engine/platform/LogCapture.h"
#include "frontend/loading/Loading.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

class LoadingTest : public FrontendTest {
  protected:
    ~LoadingTest() override { Loading::NextSceneName = "GameScene"; }
};

TEST_F(LoadingTest, TheSliderHoldsTheLoadedSceneForAboutASecondAndTheTargetIsKept) {
    Loading::NextSceneName = "Lobby";
    engine::LogCapture log;
    ASSERT_TRUE(harness_.LoadScene("Loading"));
    int frames = 0;
    float halfway = -1.0f;
    while (ActiveScene() == "Loading" && frames < 200) {
        harness_.Step(1.0f / 60.0f);
        ++frames;
        if (frames == 30) {
            auto* loading = engine::GameObject::FindObjectOfType<Loading>();
            ASSERT_NE(loading, nullptr);
            halfway = loading->slider->value();
        }
    }
    EXPECT_EQ(ActiveScene(), "Lobby");
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 63);
    EXPECT_NEAR(halfway, 0.5f, 0.04f);
    EXPECT_EQ(Loading::NextSceneName, "Lobby");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stop bgm"));
}

TEST_F(LoadingTest, AnEmptyOrUnknownTargetIsLoggedAndTheSceneStays) {
    struct Case {
        const char* target;
        const char* line;
        bool stopsMusic;
    };
    for (const Case c : {Case{"", "loading next scene is null", false},
                         Case{"Nowhere", "loading scene failed: Nowhere", true}}) {
        SCOPED_TRACE(c.target);
        Loading::NextSceneName = c.target;
        engine::LogCapture log;
        ASSERT_TRUE(harness_.LoadScene("Loading"));
        harness_.StepFrames(90);
        EXPECT_EQ(ActiveScene(), "Loading");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line));
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "stop bgm"), c.stopsMusic);
    }
}

}  // namespace
