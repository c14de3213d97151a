// Scene changes, background loads and objects kept across scenes.
#include <gtest/gtest.h>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/LayoutTypes.h"

using coretest::Marker;
using coretest::Mover;
using engine::GameObject;
using engine::Handle;
using engine::SceneManager;

namespace {

// Drives scene changes frame by frame and watches what survives, what is destroyed and when.
// SceneManager::LoadScene and LoadSceneAsync leave the change to a later Step, while the harness's
// own LoadScene has the new scene in place when it returns. SetUp registers the component types
// for the scene layouts and then empties the event list, which Probe components fill and Take
// reads and clears. Handles stand for objects that may die, since they turn false where a plain
// reference would dangle.
class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::RegisterLayoutTypes();
        coretest::Take();
    }
    engine::TestHarness h{coretest::FixtureRoot()};
};

int Count(const std::vector<std::string>& events, const std::string& e) {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
}

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
    auto& doomed = GameObject::Create("doomed");
    doomed.AddComponent<coretest::Probe>("doomed");
    auto& kept = GameObject::Create("kept");
    auto& keptChild = GameObject::Create("keptChild");
    keptChild.transform().SetParent(&kept.transform());
    GameObject::DontDestroyOnLoad(keptChild);  // keeps the whole root
    Handle<GameObject> hd(doomed), hk(kept), hkc(keptChild);
    // Taken before the load so that the same value can be shown to be current until the step and
    // out of date after it.
    const engine::Scene before = SceneManager::ActiveScene();

    ASSERT_TRUE(SceneManager::LoadScene("Alpha"));
    EXPECT_TRUE(hd);  // not inside the call
    EXPECT_EQ(SceneManager::ActiveScene(), before);
    h.Step(0.01f);
    EXPECT_FALSE(hd);
    EXPECT_TRUE(hk);
    EXPECT_TRUE(hkc);
    EXPECT_EQ(Count(coretest::Take(), "doomed.OnDestroy"), 1);
    EXPECT_EQ(SceneManager::ActiveScene().name(), "Alpha");
    EXPECT_FALSE(SceneManager::ActiveScene() == before);

    GameObject* panels = GameObject::Find("mall/UIPanels");
    ASSERT_NE(panels, nullptr);
    auto* hub = GameObject::FindObjectOfType<Mover>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->label, "alpha");
    EXPECT_EQ(hub->hand.Get(), &panels->transform());  // scene paths start at a root
    EXPECT_EQ(GameObject::Find("kept/keptChild"), &keptChild);

    ASSERT_TRUE(h.LoadScene("Beta"));
    EXPECT_EQ(GameObject::Find("mall"), nullptr);
    EXPECT_NE(GameObject::Find("beta"), nullptr);
    EXPECT_TRUE(hk);
}

// The hub's OnDestroy may tear down objects it registered, roots of the same scene.
TEST_F(Scenes, AnOnDestroyThatDestroysAnotherRootAtOnceDuringALoad) {
    // Destroys another root at once from inside the load's own teardown, so the set of roots
    // shrinks while the load is still working through it. "last" is created after both to show
    // that roots behind the removed one are still reached. A count of exactly 1 rules out both a
    // skipped and a doubled OnDestroy.
    struct Owner : coretest::Probe {
        Owner() : Probe("owner") {}
        Handle<GameObject> other;
        void OnDestroy() override {
            Probe::OnDestroy();
            if (other) DestroyImmediate(other.Get());
        }
    };
    auto& owner = GameObject::Create("owner").AddComponent<Owner>();
    auto& other = GameObject::Create("other");
    other.AddComponent<coretest::Probe>("other");
    owner.other = other;
    GameObject::Create("last").AddComponent<coretest::Probe>("last");
    ASSERT_TRUE(h.LoadScene("Alpha"));
    const auto events = coretest::Take();
    for (const char* name : {"owner", "other", "last"}) {
        EXPECT_EQ(Count(events, std::string(name) + ".OnDestroy"), 1) << name;
    }
    EXPECT_EQ(GameObject::Find("last"), nullptr);
}
TEST_F(Scenes, SceneHandleComparesByLoad) {
    ASSERT_TRUE(h.LoadScene("Alpha"));
    const engine::Scene first = SceneManager::ActiveScene();
    h.StepFrames(3);
    EXPECT_EQ(SceneManager::ActiveScene(), first);
    // Loading the same scene again gives the same name but a different handle value, so equality
    // tells which load is current, not which scene it came from.
    ASSERT_TRUE(h.LoadScene("Alpha"));
    EXPECT_EQ(SceneManager::ActiveScene().name(), "Alpha");
    EXPECT_FALSE(SceneManager::ActiveScene() == first);
}

TEST_F(Scenes, UnknownSceneIsAnErrorLineAndChangesNothing) {
    ASSERT_TRUE(h.LoadScene("Alpha"));
    const engine::Scene alpha = SceneManager::ActiveScene();
    engine::LogCapture log;
    for (const char* name : {"Nope", "../Scenes/Alpha", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SceneManager::LoadScene(name));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("scene not found: ") + name));
    }
    // An unknown name still yields an operation object, already done and marked as failed, so code
    // that polls it ends at once.
    auto op = SceneManager::LoadSceneAsync("Nope");
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    h.StepFrames(2);
    EXPECT_EQ(SceneManager::ActiveScene(), alpha);
    EXPECT_NE(GameObject::Find("mall/UIPanels"), nullptr);
}

TEST_F(Scenes, HeldBackgroundLoadStopsAtNineTenthsUntilReleased) {
    ASSERT_TRUE(h.LoadScene("Alpha"));
    auto op = SceneManager::LoadSceneAsync("Beta");
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // 30 frames of 0.05 s make 1.5 s, while an unheld load stands at 0.9 after a single frame.
    // What keeps progress at 0.9 here is the flag, not a lack of time.
    for (int i = 0; i < 30; ++i) h.Step(0.05f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().name(), "Alpha");
    EXPECT_NE(GameObject::Find("mall"), nullptr);

    op->allowSceneActivation = true;
    h.Step(0.05f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveScene().name(), "Beta");
    EXPECT_EQ(GameObject::Find("mall"), nullptr);
    EXPECT_NE(GameObject::Find("beta"), nullptr);
}

TEST_F(Scenes, UnheldBackgroundLoadActivatesOnTheNextFrame) {
    auto op = SceneManager::LoadSceneAsync("Beta");
    // The first frame brings the load to 0.9 and the second activates it, so even an unheld load
    // needs two steps.
    h.Step(0.01f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    h.Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("beta"), nullptr);
}

TEST_F(Scenes, SceneObjectsWakeAndStartLikeOthers) {
    ASSERT_TRUE(h.LoadScene("Beta"));
    auto events = coretest::Take();
    // h.LoadScene returns with the scene's objects awake but not started; Start and the first
    // Update both come in the next step.
    EXPECT_EQ(Count(events, "marker.Awake"), 1);
    EXPECT_EQ(Count(events, "marker.Start"), 0);
    h.Step(0.01f);
    events = coretest::Take();
    EXPECT_EQ(Count(events, "marker.Start"), 1);
    EXPECT_EQ(Count(events, "marker.Update"), 1);
}

TEST_F(Scenes, FindSkipsInactiveObjects) {
    ASSERT_TRUE(h.LoadScene("Alpha"));
    GameObject* mall = GameObject::Find("mall");
    ASSERT_NE(mall, nullptr);
    mall->SetActive(false);
    // An inactive parent hides its whole branch from these searches. The Marker below mall is
    // found again once mall is active, without having been touched itself.
    EXPECT_EQ(GameObject::Find("mall/UIPanels"), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(mall->transform().Find("UIPanels"), nullptr);  // children by path include inactive ones
    mall->SetActive(true);
    EXPECT_EQ(GameObject::FindObjectsOfType<Marker>().size(), 1u);
}

}  // namespace
