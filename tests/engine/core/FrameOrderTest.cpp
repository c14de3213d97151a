// The order of work inside a frame and the lifecycle hooks around it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/Probe.h"

using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using ::testing::ElementsAre;

namespace {

class FrameOrder : public ::testing::Test {
  protected:
    // Empties the shared probe log. Ending a harness destroys the objects a test left behind, and
    // their OnDestroy hooks write to that log after the test body is over.
    void SetUp() override { Take(); }
    engine::TestHarness h;
};

// A probe that also schedules a timer and a routine, so every phase shows up.
class Busy : public Probe {
  public:
    void Awake() override {
        Probe::Awake();
        // Delay and period equal the 0.02 s frames of the test, so the timer fires once in each of
        // them.
        InvokeRepeating("tick", 0.02f, 0.02f, [this] { Note("timer"); });
        StartCoroutine(Loop());
    }
    engine::Routine Loop() {
        for (;;) {
            // Waits before the first note, so starting the routine in Awake adds nothing to the
            // creation events.
            co_await engine::NextFrame{};
            Note("routine");
        }
    }
};

// Each frame is as long as one fixed step, so FixedUpdate shows up exactly once per frame. The
// second frame repeats the first without Start, which runs once in a component's life.
TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    h.engine().AddModule<coretest::PhaseModule>();
    GameObject::Create("b").AddComponent<Busy>();
    EXPECT_THAT(Take(), ElementsAre("probe.Awake", "probe.OnEnable"));

    // The first frame: Start before the first fixed step.
    h.Step(0.02f);
    EXPECT_THAT(Take(), ElementsAre("input", "probe.Start", "probe.FixedUpdate", "fixed", "probe.Update",
                                    "probe.timer", "probe.routine", "animate", "probe.LateUpdate", "draw"));
    h.Step(0.02f);
    EXPECT_THAT(Take(), ElementsAre("input", "probe.FixedUpdate", "fixed", "probe.Update", "probe.timer",
                                    "probe.routine", "animate", "probe.LateUpdate", "draw"));
}

TEST_F(FrameOrder, FixedStepsFollowAccumulatedTime) {
    GameObject::Create("p").AddComponent<Probe>();
    // A frame of zero length runs Start without adding to the fixed-step time, so the sums below
    // begin at zero.
    h.Step(0.0f);  // Start
    Take();
    // Counting also empties the log, so each call covers just the frames since the last one.
    auto fixedCount = [] {
        int n = 0;
        for (const auto& e : Take()) n += e == "probe.FixedUpdate" ? 1 : 0;
        return n;
    };
    h.Step(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(fixedCount(), 2);
    h.Step(0.01f);  // 0.02 reached exactly
    EXPECT_EQ(fixedCount(), 1);
    // The remainder is carried between frames: 0.019 is not enough, a zero frame adds nothing, and
    // 0.001 more completes the step. Rounding in the sum must not lose a step that is reached
    // exactly.
    h.Step(0.019f);
    EXPECT_EQ(fixedCount(), 0);
    h.Step(0.0f);
    EXPECT_EQ(fixedCount(), 0);
    h.Step(0.001f);
    EXPECT_EQ(fixedCount(), 1);
}

TEST_F(FrameOrder, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    struct Reader : engine::Component {
        // -1 would show that the callback did not run, as no frame time is negative.
        float inFixed = -1, inUpdate = -1;
        void FixedUpdate() override { inFixed = engine::Time::deltaTime(); }
        void Update() override { inUpdate = engine::Time::deltaTime(); }
    };
    auto& r = GameObject::Create().AddComponent<Reader>();
    h.Step(0.0f);
    // The frame holds two fixed steps, and deltaTime has to be back at the full 0.05 by the time
    // Update reads it.
    h.Step(0.05f);
    EXPECT_FLOAT_EQ(r.inFixed, 0.02f);
    EXPECT_FLOAT_EQ(r.inUpdate, 0.05f);
}

TEST_F(FrameOrder, ExecutionOrderSortsUpdatesLowerFirst) {
    auto make = [](const char* label, int order) {
        GameObject::Create(label).AddComponent<Probe>(label, order);
    };
    // Creation order differs from execution order on purpose. The two probes with order 0 show
    // that equal orders keep the order of creation.
    make("late", 5);
    make("plain", 0);
    make("hub", -100);
    make("plain2", 0);
    h.Step(0.0f);
    Take();
    h.Step(0.01f);
    std::vector<std::string> updates;
    for (const auto& e : Take()) {
        if (e.ends_with(".Update")) updates.push_back(e);
    }
    EXPECT_THAT(updates, ElementsAre("hub.Update", "plain.Update", "plain2.Update", "late.Update"));
}

// Start must come after the creator set fields in the same frame, and
// before the first Update; creation inside Update waits for the next frame.
class Spawner : public engine::Component {
  public:
    int seenInStart = -1;
    struct Child : Probe {
        Child() : Probe("child") {}
        int value = 0;
        int valueAtStart = -1;
        void Start() override {
            Probe::Start();
            valueAtStart = value;
        }
    };
    engine::Handle<Child> child;
    bool spawned = false;
    void Update() override {
        // Spawns once; otherwise each later frame would add another child and replace the handle.
        if (spawned) return;
        spawned = true;
        auto& c = GameObject::Create("child").AddComponent<Child>();
        c.value = 42;  // set after Awake, before Start
        child = c;
    }
};

TEST_F(FrameOrder, StartSeesFieldsSetByTheCreatorAndPrecedesFirstUpdate) {
    auto& s = GameObject::Create("spawner").AddComponent<Spawner>();
    h.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("child.Awake", "child.OnEnable"));  // Awake inside creation
    ASSERT_TRUE(s.child);
    // The child was made during Update, and not even its LateUpdate ran in that frame. The field
    // still holds its initial -1, so Start has not run.
    EXPECT_EQ(s.child->valueAtStart, -1);
    h.Step(0.01f);
    // Two frames of 0.01 s add up to one fixed step, which is why FixedUpdate appears here.
    EXPECT_THAT(Take(), ElementsAre("child.Start", "child.FixedUpdate", "child.Update", "child.LateUpdate"));
    EXPECT_EQ(s.child->valueAtStart, 42);
}

TEST_F(FrameOrder, InactiveObjectDefersAwakeUntilActivated) {
    auto& go = GameObject::Create("sleeper");
    go.SetActive(false);
    auto& p = go.AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());
    h.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    go.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("probe.Awake", "probe.OnEnable"));
    // Awake runs once in a component's life; switching off and on again repeats only the disable
    // and enable hooks. The pending Start survives the toggle and runs in the next frame.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("probe.OnDisable", "probe.OnEnable"));
    h.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("probe.Start", "probe.FixedUpdate", "probe.Update", "probe.LateUpdate"));
    (void)p;
}

TEST_F(FrameOrder, ParentDeactivationReachesChildrenButKeepsTheirOwnFlags) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    auto& p = child.AddComponent<Probe>();
    h.Step(0.01f);
    Take();
    parent.SetActive(false);
    // activeSelf is the child's own flag and activeInHierarchy also takes in its parents. Leaving
    // the own flag alone lets the child come back by itself when the parent does.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("probe.OnDisable"));
    h.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("probe.OnEnable"));
    (void)p;
}

TEST_F(FrameOrder, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    auto& p = GameObject::Create().AddComponent<Probe>();
    p.SetEnabled(false);
    // Discards Awake, OnEnable and the OnDisable caused by the line above.
    Take();
    h.StepFrames(2, 0.01f);
    EXPECT_TRUE(Take().empty());
    p.SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("probe.OnEnable"));
    h.Step(0.01f);
    // No FixedUpdate here: the two frames while disabled used up one fixed step of 0.02 s, and
    // this frame brings just 0.01 s of the next.
    EXPECT_THAT(Take(), ElementsAre("probe.Start", "probe.Update", "probe.LateUpdate"));
}

class Thrower : public engine::Component {
  public:
    void Update() override { throw std::runtime_error("update broke"); }
};

TEST_F(FrameOrder, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
    engine::LogCapture log;
    // Created before the good probe, so its exception comes first in the update order and would
    // cut off the probe if it escaped the callback.
    GameObject::Create("bad").AddComponent<Thrower>();
    GameObject::Create("good").AddComponent<Probe>("good");
    struct BadStart : engine::Component {
        void Start() override { throw std::logic_error("start broke"); }
    };
    GameObject::Create().AddComponent<BadStart>();
    h.Step(0.01f);
    h.Step(0.01f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "update broke"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "start broke"));
    int goodUpdates = 0;
    for (const auto& e : Take()) goodUpdates += e == "good.Update" ? 1 : 0;
    // One update per frame, although another component threw in both.
    EXPECT_EQ(goodUpdates, 2);
}

TEST_F(FrameOrder, DereferencingADeadHandleInACallbackIsIsolated) {
    engine::LogCapture log;
    struct User : engine::Component {
        engine::Handle<GameObject> target;
        int after = 0;
        void Update() override {
            // The exception leaves Update at this line, so the counter below stays at 1 in the
            // second frame. That separates a throw from a silent skip.
            target->SetName("x");  // throws once the target is gone
            ++after;
        }
    };
    auto& victim = GameObject::Create("victim");
    auto& u = GameObject::Create().AddComponent<User>();
    u.target = victim;
    h.Step(0.01f);
    EXPECT_EQ(u.after, 1);
    GameObject::DestroyImmediate(victim);
    h.Step(0.01f);
    EXPECT_EQ(u.after, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "access to a destroyed object"));
}

}  // namespace
