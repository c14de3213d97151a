// Delayed and repeating calls, and routines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/Probe.h"

using coretest::Take;
using engine::GameObject;
using engine::Handle;
using ::testing::ElementsAre;

namespace {

// Pins down when delayed calls, repeating calls and routines run within a frame and what ends
// them. Game time moves through the harness's steps, so the tests can expect exact calls for given
// frame lengths. Components derived from Probe write lifecycle events and notes to one shared
// list, which Take returns and empties; SetUp clears it so that nothing carries over from an
// earlier test. Timers outlast the deactivation of their object, whereas routines are stopped by
// it for good.
class Scheduling : public ::testing::Test {
  protected:
    void SetUp() override { Take(); }
    engine::TestHarness h;
};

struct Host : coretest::Probe {
    Host() : Probe("host") {}
};

Host& MakeHost() {
    return GameObject::Create("host").AddComponent<Host>();
}

// The frame order proved here is Start, Update, timers, LateUpdate. A zero delay puts the call in
// the timer phase of the same frame, after the rest of Update, even when the frame has length 0.
TEST_F(Scheduling, ZeroDelayInvokeRunsInThisFramesTimerPhaseNeverInline) {
    struct Picker : coretest::Probe {
        Picker() : Probe("picker") {}
        bool asked = false;
        void Update() override {
            Probe::Update();
            if (asked) return;
            asked = true;
            Invoke("DelayAutoPickUp", 0.0f, [this] { Note("DelayAutoPickUp"); });
            Note("after Invoke");
        }
    };
    GameObject::Create().AddComponent<Picker>();
    h.Step(0.0f);
    EXPECT_THAT(Take(), ElementsAre("picker.Awake", "picker.OnEnable", "picker.Start", "picker.Update",
                                    "picker.after Invoke", "picker.DelayAutoPickUp", "picker.LateUpdate"));
}

// A zero delay set during the timer phase is left for the next frame. If it ran in the same phase,
// a callback that keeps rescheduling itself without delay would never let the frame end.
TEST_F(Scheduling, ZeroDelayInvokeFromATimerWaitsForTheNextFrame) {
    auto& host = MakeHost();
    host.Invoke("first", 0.0f, [&] {
        host.Note("first");
        host.Invoke("second", 0.0f, [&] { host.Note("second"); });
    });
    Take();
    h.Step(0.01f);
    auto f1 = Take();
    EXPECT_EQ(std::count(f1.begin(), f1.end(), "host.first"), 1);
    EXPECT_EQ(std::count(f1.begin(), f1.end(), "host.second"), 0);
    h.Step(0.01f);
    auto f2 = Take();
    EXPECT_EQ(std::count(f2.begin(), f2.end(), "host.second"), 1);
}

TEST_F(Scheduling, RepeatingWithZeroFirstDelayCallsAtRegistration) {
    auto& host = MakeHost();
    int calls = 0;
    // Unlike Invoke, a repeating call without a first delay runs inside the registering call, so
    // whatever its callback uses must be ready by then. The next call is due at 3.0 s: 2.9 s of
    // frames add nothing, the last 0.1 s brings it.
    host.InvokeRepeating("SetPingTimeText", 0.0f, 3.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    h.StepSeconds(2.9f, 0.1f);
    EXPECT_EQ(calls, 1);
    h.StepSeconds(0.1f, 0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(host.IsInvoking("SetPingTimeText"));
}

TEST(SchedulingRates, RepeatingCountFollowsGameTimeAtAnyFrameRate) {
    // 1.0 s of a 0.1 s period is 10 calls whatever the frame duration.
    for (float dt : {1.0f / 60.0f, 0.05f, 0.1f, 0.3f}) {
        SCOPED_TRACE(dt);
        engine::TestHarness local;
        auto& host = MakeHost();
        int calls = 0;
        host.InvokeRepeating("counter", 0.1f, 0.1f, [&] { ++calls; });
        while (engine::Time::timeAsDouble() < 1.0 - 1e-6) local.Step(dt);
        // The 1e-6 margin keeps rounding in the summed frame times from choosing the wrong branch.
        // Frames of 0.05 s reach 1.0 s after 20 steps with 10 calls. Frames of 0.3 s pass 0.9 and
        // stop at 1.2, so 12 periods are over, three caught up in each frame.
        if (engine::Time::timeAsDouble() < 1.2 - 1e-6) {
            EXPECT_EQ(calls, 10);
        } else {
            EXPECT_EQ(calls, 12);  // 0.3 s frames end at 1.2 s
        }
    }
}

TEST_F(Scheduling, PeriodsWithoutLengthRunOncePerFrameAndBadDelaysCountAsZero) {
    const float nan = std::nanf("");
    struct Case {
        float delay, period;
        int atRegistration, afterThreeFrames;
    };
    // The delay decides whether there is a call at registration, the period how many follow. {0,
    // 0} gives 1 at once and 1 in each of three frames, 4 in all. {0.1, 0} has no call at once and
    // gives 3. {-2, 0.1} counts as no delay and a normal period: 1 + 3 = 4.
    const Case cases[] = {
        {0.0f, 0.0f, 1, 4}, {0.1f, 0.0f, 0, 3},  {0.0f, -1.0f, 1, 4},
        {nan, nan, 1, 4},   {-2.0f, 0.1f, 1, 4}, {nan, 0.1f, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << ", period " << c.period);
        auto& host = MakeHost();
        int calls = 0;
        host.InvokeRepeating("tick", c.delay, c.period, [&] { ++calls; });
        EXPECT_EQ(calls, c.atRegistration);
        h.StepFrames(3, 0.1f);
        EXPECT_EQ(calls, c.afterThreeFrames);
        // The host must go before the next case: its timer would keep running and write to this
        // iteration's calls, which it captured by reference.
        engine::Object::DestroyImmediate(host.gameObject());
    }
    auto& host = MakeHost();
    int once = 0;
    host.Invoke("later", nan, [&] { ++once; });
    EXPECT_EQ(once, 0) << "never inline";
    h.StepFrames(3, 0.1f);
    EXPECT_EQ(once, 1);
}

TEST_F(Scheduling, CallbackReadsTheLastFrameDuration) {
    auto& host = MakeHost();
    std::vector<float> seen;
    host.InvokeRepeating("FlyScale", 0.1f, 0.1f, [&] { seen.push_back(engine::Time::deltaTime()); });
    // Calls are due at 0.1 s and 0.2 s. The frame ending at 0.15 s has none, and the second call
    // sees 0.05, the length of its frame, not the 0.1 s since the previous call.
    h.Step(0.1f);
    h.Step(0.05f);
    h.Step(0.05f);
    EXPECT_THAT(seen, ElementsAre(0.1f, 0.05f));
}

TEST_F(Scheduling, DuplicatesRunTwiceAndCancelStopsThemAll) {
    auto& host = MakeHost();
    int calls = 0;
    host.InvokeRepeating("counter", 0.1f, 0.1f, [&] { ++calls; });
    host.InvokeRepeating("counter", 0.1f, 0.1f, [&] { ++calls; });
    host.Invoke("other", 0.5f, [&] { calls += 100; });
    h.StepSeconds(0.2f, 0.1f);
    EXPECT_EQ(calls, 4);
    host.CancelInvoke("counter");
    EXPECT_FALSE(host.IsInvoking("counter"));
    EXPECT_TRUE(host.IsInvoking("other"));
    h.StepSeconds(0.5f, 0.1f);
    EXPECT_EQ(calls, 104);
    EXPECT_FALSE(host.IsInvoking());
}

TEST_F(Scheduling, CancelInsideTheCallbackEndsARepeatingCall) {
    auto& host = MakeHost();
    int calls = 0;
    // Call 1 happens at registration and calls 2 to 7 in the next six frames; without the cancel,
    // 2.0 s would give 21. The timer is cancelled while its own callback runs, so it must not be
    // rearmed afterwards.
    host.InvokeRepeating("FlashOutline", 0.0f, 0.1f, [&] {
        if (++calls == 7) host.CancelInvoke("FlashOutline");
    });
    h.StepSeconds(2.0f, 0.1f);
    EXPECT_EQ(calls, 7);
}

TEST_F(Scheduling, TimersEndWithTheirComponentButNotWithDeactivation) {
    auto& host = MakeHost();
    int calls = 0;
    host.InvokeRepeating("spin", 0.1f, 0.1f, [&] { ++calls; });
    host.gameObject().SetActive(false);
    h.StepSeconds(0.3f, 0.1f);
    EXPECT_EQ(calls, 3);
    Handle<Host> alive(host);
    GameObject::Destroy(host.gameObject());
    h.Step(0.1f);  // destroyed at this frame's end, after its timer phase
    EXPECT_EQ(calls, 4);
    h.StepSeconds(1.0f, 0.1f);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(alive);
}

TEST_F(Scheduling, AFailingTimerDoesNotStopOthers) {
    engine::LogCapture log;
    auto& host = MakeHost();
    int calls = 0;
    // Both are due at the same time and "bad" was made first, so "good" runs only if an exception
    // is caught for each callback and not for the whole phase.
    host.Invoke("bad", 0.1f, [] { throw std::runtime_error("timer broke"); });
    host.Invoke("good", 0.1f, [&] { ++calls; });
    h.Step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "timer broke"));
}

TEST_F(Scheduling, DueTimersRunEarliestFirstAndSameTimeInOrderOfCreation) {
    auto& host = MakeHost();
    std::vector<std::string> order;
    host.InvokeRepeating("tick", 0.1f, 0.1f, [&] { order.push_back("tick"); });
    host.Invoke("late", 0.25f, [&] { order.push_back("late"); });
    host.Invoke("a", 0.2f, [&] { order.push_back("a"); });
    host.Invoke("b", 0.2f, [&] { order.push_back("b"); });
    host.Invoke("zero", 0.0f, [&] { order.push_back("zero"); });
    // Due times are 0.0 for zero, 0.1, 0.2 and 0.3 for tick, 0.2 for a and b, 0.25 for late. The
    // second tick ties with a and b and still goes first, so a repeating call keeps its place from
    // registration when it is rearmed.
    h.Step(0.3f);  // one long frame: the repeating call catches up between the others
    EXPECT_THAT(order, ElementsAre("zero", "tick", "tick", "a", "b", "late", "tick"));
}

TEST_F(Scheduling, ATimerCancelledByAnEarlierOneInTheSameFrameDoesNotRun) {
    auto& host = MakeHost();
    auto& other = MakeHost();
    std::vector<std::string> order;
    host.Invoke("first", 0.1f, [&] {
        order.push_back("first");
        other.CancelInvoke("second");
        // A timer made in its place takes the freed slot and waits for the next frame.
        other.Invoke("second", 0.0f, [&] { order.push_back("new second"); });
    });
    other.Invoke("second", 0.1f, [&] { order.push_back("second"); });
    other.InvokeRepeating("third", 0.1f, 0.1f, [&] { order.push_back("third"); });
    // All three original timers are due in this frame, so "second" is cancelled after the phase
    // has begun, and a list of due timers fixed at its start would still run it.
    h.Step(0.1f);
    EXPECT_THAT(order, ElementsAre("first", "third"));
    h.Step(0.1f);
    EXPECT_THAT(order, ElementsAre("first", "third", "new second", "third"));
}

TEST_F(Scheduling, ManyCancelledTimersLeaveTheLiveOnesRunning) {
    auto& host = MakeHost();
    int kept = 0;
    int cancelled = 0;
    for (int i = 0; i < 500; ++i) {
        host.Invoke("gone", 5.0f + static_cast<float>(i), [&] { ++cancelled; });
        host.InvokeRepeating(i % 2 == 0 ? "kept" : "gone", 0.1f, 0.1f, [&] { ++kept; });
    }
    h.Step(0.1f);
    host.CancelInvoke("gone");
    EXPECT_TRUE(host.IsInvoking("kept"));
    h.StepSeconds(1.0f, 0.5f);
    // All 500 repeating timers ran once in the first frame. After the cancel the 250 kept ones run
    // 10 times in 1.0 s, which gives 500 + 2500 = 3000. The 600 s that follow go past 504 s, the
    // last due time among the cancelled single calls.
    EXPECT_EQ(kept, 500 + 250 * 10);
    h.StepSeconds(600.0f, 10.0f);
    EXPECT_EQ(cancelled, 0);
}

// ---- routines ----

struct Runner : coretest::Probe {
    Runner() : Probe("run") {}
    engine::Routine Wait(float seconds) {
        Note("begin");
        co_await engine::WaitForSeconds{seconds};
        Note("waited");
    }
    // Notes come before each wait, so Frames(2) writes "frame 0" at the start, "frame 1" after one
    // frame and "end" after two.
    engine::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Note("frame " + std::to_string(i));
            co_await engine::NextFrame{};
        }
        Note("end");
    }
    engine::Routine Parent() {
        Note("parent begin");
        co_await Frames(2);
        Note("parent end");
    }
    // Waits a frame first so that the exception arises when the engine resumes the routine, not
    // inside StartCoroutine.
    engine::Routine Boom() {
        co_await engine::NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

// Drops names ending in Update or Start, which also covers FixedUpdate and LateUpdate, so that the
// lifecycle events of the component do not mix with the routine's own notes.
std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.rfind(prefix, 0) == 0 && !e.ends_with("Update") && !e.ends_with("Start")) out.push_back(e);
    }
    return out;
}

TEST_F(Scheduling, RoutineRunsAtOnceThenWaitsSeconds) {
    auto& r = GameObject::Create().AddComponent<Runner>();
    Take();
    r.StartCoroutine(r.Wait(0.5f));
    EXPECT_THAT(Take(), ElementsAre("run.begin"));
    h.StepFrames(4, 0.1f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre());
    h.Step(0.1f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre("run.waited"));
}

TEST_F(Scheduling, ZeroSecondWaitIsOneFrame) {
    auto& r = GameObject::Create().AddComponent<Runner>();
    r.StartCoroutine(r.Wait(0.0f));
    // If a wait of 0 s ended inside StartCoroutine, its note would be dropped here and the check
    // below would find nothing.
    Take();
    h.Step(0.0f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre("run.waited"));
}

TEST_F(Scheduling, NextFrameStepsOncePerFrameAndChildrenResumeTheParentInTheSameFrame) {
    auto& r = GameObject::Create().AddComponent<Runner>();
    Take();
    r.StartCoroutine(r.Parent());
    EXPECT_THAT(Take(), ElementsAre("run.parent begin", "run.frame 0"));
    h.Step(0.01f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre("run.frame 1"));
    h.Step(0.01f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre("run.end", "run.parent end"));
    h.Step(0.01f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre());
}

// A routine's first step runs inside StartCoroutine; it may destroy its owner
// there (a one-shot effect), and the engine must not touch the freed owner.
TEST_F(Scheduling, AFirstStepThatDestroysItsOwnerAtOnceEndsTheRoutine) {
    struct SelfDestroying : coretest::Probe {
        SelfDestroying() : Probe("self") {}
        static engine::Routine Run(GameObject& go) {
            engine::Object::DestroyImmediate(go);
            co_await engine::NextFrame{};
            coretest::Events().push_back("resumed");
        }
    };
    auto& s = GameObject::Create().AddComponent<SelfDestroying>();
    Handle<engine::Component> owner(s);
    // An id of 0 means that no routine is left running. From here on s refers to a freed
    // component, which is why the handle was taken before.
    EXPECT_EQ(s.StartCoroutine(SelfDestroying::Run(s.gameObject())), 0u);
    EXPECT_FALSE(owner);
    h.StepFrames(2, 0.01f);
    const auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "resumed"), 0);
}

TEST_F(Scheduling, RoutinesEndWithTheirOwner) {
    struct Case {
        const char* name;
        void (*end)(Runner&);
        bool continues;
    };
    const Case cases[] = {
        {"destroyed", [](Runner& r) { GameObject::Destroy(r.gameObject()); }, false},
        {"deactivated", [](Runner& r) { r.gameObject().SetActive(false); }, false},
        {"component disabled", [](Runner& r) { r.SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& r = GameObject::Create().AddComponent<Runner>();
        r.StartCoroutine(r.Frames(100));
        h.Step(0.01f);
        c.end(r);
        h.Step(0.01f);
        Take();
        h.Step(0.01f);
        const auto events = Only(Take(), "run.frame");
        EXPECT_EQ(!events.empty(), c.continues);
        // Leaves out the destroyed case, where r no longer refers to a live object.
        if (c.end != cases[0].end && !c.continues) {
            // Reactivation does not bring a stopped routine back.
            r.gameObject().SetActive(true);
            h.Step(0.01f);
            EXPECT_TRUE(Only(Take(), "run.frame").empty());
        }
    }
}

// Locals of a stopped routine (and of the child it awaits) are destroyed with it.
TEST_F(Scheduling, EndedRoutinesFreeTheirFramesAndChildren) {
    static int alive = 0;
    struct Guard {
        Guard() { ++alive; }
        ~Guard() { --alive; }
    };
    struct Nest : engine::Component {
        engine::Routine Child() {
            Guard g;
            // The child never finishes by itself, so the guards can go only when both routine
            // frames are destroyed: 2 alive before the owner's end, one per routine, and 0 after.
            for (;;) co_await engine::NextFrame{};
        }
        engine::Routine Parent() {
            Guard g;
            co_await Child();
        }
    };
    auto& n = GameObject::Create().AddComponent<Nest>();
    n.StartCoroutine(n.Parent());
    h.StepFrames(2, 0.01f);
    EXPECT_EQ(alive, 2);
    GameObject::Destroy(n.gameObject());
    h.Step(0.01f);
    EXPECT_EQ(alive, 0);
}

TEST_F(Scheduling, StopCoroutineAndFailuresEndOnlyThatRoutine) {
    engine::LogCapture log;
    auto& r = GameObject::Create().AddComponent<Runner>();
    const auto doomed = r.StartCoroutine(r.Frames(100));
    r.StartCoroutine(r.Boom());
    r.StartCoroutine(r.Wait(0.05f));
    // Of the three routines one is stopped here, one throws in the first frame and one has to
    // finish regardless. The "frame 0" note that the stopped one already wrote is dropped by the
    // Take below.
    r.StopCoroutine(doomed);
    Take();
    h.StepFrames(3, 0.05f);
    EXPECT_THAT(Only(Take(), "run."), ElementsAre("run.waited"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "routine broke"));
}

TEST_F(Scheduling, RoutineOnAnInactiveObjectDoesNotStart) {
    engine::LogCapture log;
    auto& r = GameObject::Create().AddComponent<Runner>();
    r.gameObject().SetActive(false);
    Take();
    // A refused routine does not run even its first step, so there is no "begin" note. The caller
    // gets id 0, and the log gets a warning.
    EXPECT_EQ(r.StartCoroutine(r.Wait(0.0f)), 0u);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
