/*
 * Steps the Loading scene frame by frame and checks how its slider and the change to the target
 * scene depend on each other. Loading::NextSceneName is static and is set before the scene is
 * loaded. LoadingTest goes through the engine's own loads, while SlowLoadTest puts a load with
 * test-set progress behind Loading::BeginLoad, so that waiting, catching up and the final release
 * can be told apart. The fixtures' destructors put the static members back.
 */
#include "engine/platform/LogCapture.h"
#include "frontend/loading/Loading.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontendtest::FrontendTest;

namespace {

class LoadingTest : public FrontendTest {
  protected:
    // The name is static and outlives the fixture, so a leftover "Nowhere" would otherwise reach
    // the next test in the process.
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
        // Frame 30 is half a second in; at one unit a second the slider stands near 30/60 = 0.5,
        // and 0.04 allows about two frames either way.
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
    // An empty name is refused before the music stops; an unknown one is noticed only afterwards,
    // hence the differing last field.
    for (const Case c : {Case{"", "loading next scene is null", false},
                         Case{"Nowhere", "loading scene failed: Nowhere", true}}) {
        SCOPED_TRACE(c.target);
        Loading::NextSceneName = c.target;
        engine::LogCapture log;
        ASSERT_TRUE(harness_.LoadScene("Loading"));
        // The slider needs about 60 frames, so 90 leave room for a wrong late change to show.
        harness_.StepFrames(90);
        EXPECT_EQ(ActiveScene(), "Loading");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line));
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "stop bgm"), c.stopsMusic);
    }
}

}  // namespace

namespace {

// A load whose progress the test sets; releasing it changes to the target at once.
class SlowLoadTest : public LoadingTest {
  protected:
    SlowLoadTest() {
        Loading::BeginLoad = [this](const std::string& name) {
            ++begun_;
            return Loading::SceneLoad{.progress = [this] { return progress_; },
                                      .allowActivation =
                                          [this, name] {
                                              ++released_;
                                              engine::SceneManager::LoadScene(name);
                                          }};
        };
    }
    // The hook's lambdas hold this fixture's address, so it must be cleared before the fixture is
    // gone.
    ~SlowLoadTest() override { Loading::BeginLoad = nullptr; }

    float progress_ = 0.0f;
    int begun_ = 0;
    int released_ = 0;
};

TEST_F(SlowLoadTest, TheSliderFollowsASlowLoadAndPassesItByAtMostOneFrame) {
    constexpr float dt = 1.0f / 60.0f;
    Loading::NextSceneName = "Lobby";
    ASSERT_TRUE(harness_.LoadScene("Loading"));
    harness_.Step(dt);
    auto* loading = engine::GameObject::FindObjectOfType<Loading>();
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(begun_, 1);
    float previous = loading->slider->value();
    // The load creeps up and pauses; the slider waits for it each time.
    for (const float p : {0.0f, 0.25f, 0.25f, 0.5f, 0.8f}) {
        SCOPED_TRACE(p);
        progress_ = p;
        // The largest rise, 0.5 to 0.8, takes about 18 frames at one unit a second; the rest show
        // the slider waiting.
        for (int frame = 0; frame < 90; ++frame) {
            harness_.Step(dt);
            const float v = loading->slider->value();
            EXPECT_GE(v, previous);
            EXPECT_LE(v, p + dt + 1e-4f) << "the slider ran ahead of the load";
            previous = v;
        }
        EXPECT_GE(previous, p) << "the slider stopped short of the load";
        EXPECT_EQ(released_, 0);
        EXPECT_EQ(ActiveScene(), "Loading");
    }
    // Ready: the slider runs to the end at one unit a second, then the scene changes once.
    progress_ = 0.9f;
    int frames = 0;
    while (released_ == 0 && frames < 120) {
        harness_.Step(dt);
        ++frames;
    }
    // Progress 0.9 already counts as ready. The slider starts from about 0.8, so 0.2 remains: 12
    // frames, give or take two.
    EXPECT_NEAR(frames, (1.0f - 0.8f) / dt, 2.0f);
    harness_.Step(dt);
    EXPECT_EQ(released_, 1);
    EXPECT_EQ(ActiveScene(), "Lobby");
}

}  // namespace
