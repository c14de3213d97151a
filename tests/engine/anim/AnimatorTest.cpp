/*
 * Drives Animator components frame by frame through a TestHarness and checks state changes,
 * behaviour callbacks, animation events and poses. A test sets parameters between steps, and the
 * next step acts on them. Behaviours and probe components write lines into one shared list, which
 * TakeEvents() hands over and empties, so a check sees only what happened since the last call.
 * Controllers come either from the Animators/Role asset or from JSON written in the test. The
 * first step after creation only enters the default state at time 0, which is why most traces
 * start counting one step later.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"

using anim_test::TakeEvents;
using engine::Animator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AnimatorScene : public ::testing::Test {
  protected:
    // The order matters: the harness must exist before its engine can be handed to AnimatorSystem,
    // and the test behaviours are registered before a controller that names them is used. The last
    // call throws away lines an earlier test may have left in the shared list.
    AnimatorScene() : harness(std::string(KORVANE_TEST_DATA) + "/media") {
        engine::AnimatorSystem::Install(harness.engine());
        anim_test::RegisterTestBehaviours();
        TakeEvents();
    }

    // Returns a reference to a component that belongs to its scene object, so it is valid only
    // until that object is destroyed.
    Animator& Role(const char* name = "role") {
        auto& go = engine::GameObject::Create(name);
        auto& a = go.AddComponent<Animator>();
        a.SetController(engine::Resources::Load<engine::AnimatorController>("Animators/Role"));
        return a;
    }
    std::string State(const Animator& a) { return a.GetCurrentAnimatorStateInfo().name; }

    engine::TestHarness harness;
};

// The first step enters Idle and does not add its own 0.1 s. Five more steps give 0.5 s, which
// over a clip of 1 s is 0.5; ten more give 1.5. The value is not wrapped at 1 for a looping clip.
TEST_F(AnimatorScene, NormalisedTimeIsTimeInStateOverClipLength) {
    Animator& a = Role();
    ASSERT_NE(a.controller(), nullptr);
    harness.Step(0.1f);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.0f) << "entered at time 0";
    harness.StepFrames(5, 0.1f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
    harness.StepFrames(10, 0.1f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-5f)
        << "a looping clip keeps counting";
}

// Steps of 0.1 s move the time on by 0.20, so the clip lasts 0.5 s. The entering step also
// updates, at 0.00, and five more reach 1.00.
TEST_F(AnimatorScene, OneShotStateRunsItsBehaviourAndLeavesOnExitTime) {
    Animator& a = Role();
    harness.Step(0.1f);
    a.SetInteger("OpState", 2);
    harness.Step(0.1f);
    EXPECT_EQ(State(a), "Operate");
    harness.StepFrames(5, 0.1f);
    // The play is over, but the state was held because OpState was still 2. With 0 written, the
    // next step leaves at 1.20; that step reports an exit and no update.
    a.SetInteger("OpState", 0);
    harness.StepFrames(2, 0.1f);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_THAT(TakeEvents(),
                ElementsAre("op enter 0.00 on role", "op update 0.00", "op update 0.20", "op update 0.40",
                            "op update 0.60", "op update 0.80", "op update 1.00", "op exit 1.20"));
}

TEST_F(AnimatorScene, AnOperateHeldPastTheClipEndKeepsTheStateUpdating) {
    Animator& a = Role();
    harness.Step(0.1f);
    a.SetInteger("OpState", 2);
    // One step enters and nine more pass, which puts the normalised time at about 1.8.
    harness.StepFrames(10, 0.1f);
    EXPECT_EQ(State(a), "Operate") << "the exit transition also needs OpState != 2";
    EXPECT_GT(a.GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
}

// Like the role's operate behaviour: once a play is over it puts "OpState" back.
class ForceBack : public anim_test::TestRecorder {
  public:
    // The base class records the update first, so the line is in the list before the parameter
    // changes.
    void OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo& s) override {
        TestRecorder::OnStateUpdate(a, s);
        // This write comes after the current step has looked at its transitions, so the state is
        // left one step later: an update at 1.25 is followed by an exit at 1.50.
        if (s.normalizedTime >= 1.0f) a.SetInteger("OpState", 0);
    }
};

// An operate asked for while the state still plays does not restart it (the
// behaviour forces it back), unless the transition may enter its own state;
// once left, the state starts over at 0 with a new enter.
TEST_F(AnimatorScene, OperateAgainWhilePlayingIsForcedBackAndALaterOneReenters) {
    engine::StateMachineBehaviourRegistry::Register<ForceBack>(
        "ForceBack", [](engine::BehaviourFieldBinder<ForceBack>& b) {
            // label is declared in TestRecorder, so &ForceBack::label has the type of a pointer to
            // a member of the base. The cast turns it into a member pointer of ForceBack, the
            // class this binder works on.
            b.Field("label", static_cast<std::string ForceBack::*>(&ForceBack::label));
        });
    // Makes two controllers that differ only in canTransitionToSelf on the transition from Any to
    // Operate.
    const auto controller = [](bool toSelf) {
        std::string error;
        auto c = engine::AnimatorController::Parse(
            std::string(R"({"parameters": [{"name": "OpState", "type": "int"}], "defaultState": "Idle",
              "states": [{"name": "Idle", "loop": true},
                         {"name": "Operate", "length": 0.5, "behaviours": [{"type": "ForceBack", "fields": {"label": "op"}}]}],
              "transitions": [{"from": "Any", "to": "Operate", "canTransitionToSelf": )") +
                (toSelf ? "true" : "false") + R"(,
                               "conditions": [{"parameter": "OpState", "mode": "Equals", "threshold": 2}]},
                              {"from": "Operate", "to": "Idle", "hasExitTime": true, "exitTime": 1.0,
                               "conditions": [{"parameter": "OpState", "mode": "NotEqual", "threshold": 2}]}]})",
            "op", &error);
        // EXPECT is needed because ASSERT returns without a value and would not compile in a
        // lambda that returns the controller.
        EXPECT_NE(c, nullptr) << error;
        return c;
    };
    {
        SCOPED_TRACE("may not enter itself");
        auto& go = engine::GameObject::Create("role");
        auto& a = go.AddComponent<Animator>();
        a.SetController(controller(false));
        // 0.125 is exact in binary and a quarter of the 0.5 s clip, so the times fall on exactly
        // 0.25, 0.50 and so on, and 1.00 is reached without rounding.
        harness.Step(0.125f);
        a.SetInteger("OpState", 2);
        harness.StepFrames(5, 0.125f);  // a play of 0.5 s: the entering update and four more
        EXPECT_EQ(TakeEvents().back(), "op update 1.00");
        EXPECT_EQ(a.GetInteger("OpState"), 0) << "forced back at the end of the play";
        a.SetInteger("OpState", 2);  // again, while the state still updates
        // The condition for Operate holds again, but the state may not enter itself, and OpState 2
        // blocks the way out. The state therefore just updates at 1.25, where the behaviour writes
        // 0 once more.
        harness.Step(0.125f);
        EXPECT_EQ(State(a), "Operate");
        EXPECT_EQ(a.GetInteger("OpState"), 0) << "the second operate is forced back too";
        harness.Step(0.125f);
        EXPECT_EQ(State(a), "Idle");
        EXPECT_THAT(TakeEvents(), ElementsAre("op update 1.25", "op exit 1.50"));

        a.SetInteger("OpState", 2);
        harness.Step(0.125f);
        EXPECT_EQ(State(a), "Operate");
        EXPECT_THAT(TakeEvents(), ElementsAre("op enter 0.00 on role", "op update 0.00"));
        // Without this the first role would go on stepping and add its lines to those of the next
        // block.
        engine::Object::DestroyImmediate(go);
    }
    {
        SCOPED_TRACE("may enter itself");
        auto& go = engine::GameObject::Create("role");
        auto& a = go.AddComponent<Animator>();
        a.SetController(controller(true));
        harness.Step(0.125f);
        a.SetInteger("OpState", 2);
        harness.Step(0.125f);
        EXPECT_THAT(TakeEvents(), ElementsAre("op enter 0.00 on role", "op update 0.00"));
        // After one step the time is only 0.25 when the state is left and entered again. The play
        // never gets to 1.00, so ForceBack has no chance to reset OpState and the restarts go on.
        harness.Step(0.125f);
        EXPECT_THAT(TakeEvents(), ElementsAre("op exit 0.25", "op enter 0.00 on role", "op update 0.00"))
            << "restarts at every update while the condition holds";
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(AnimatorScene, ConditionsOnIntAndBool) {
    struct Case {
        const char* what;
        int opState;
        bool isMove;
        const char* state;
    };
    const Case cases[] = {
        {"nothing set", 0, false, "Idle"},
        {"moving", 0, true, "Walk"},
        {"operate wins over moving", 2, true, "Operate"},
        {"attack", 3, false, "Attack"},
        {"an unlisted op state", 7, false, "Idle"},
    };
    // A new role per row keeps the state reached by one row from influencing the next. The steps
    // are only 0.01 s, so that the result comes from the conditions and not from a clip that ran
    // out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& a = Role();
        harness.Step(0.01f);
        a.SetInteger("OpState", c.opState);
        a.SetBool("IsMove", c.isMove);
        harness.Step(0.01f);
        EXPECT_EQ(State(a), c.state);
        engine::Object::DestroyImmediate(a.gameObject());
    }
}

// A timed transition leaves the source state current until it is done. Attack moves on by 0.25 a
// step, so its clip is 0.4 s long. The way out begins at 1.00 and lasts two steps: the source
// still updates at 1.25 and exits at 1.50.
TEST_F(AnimatorScene, SourceKeepsUpdatingDuringATimedTransition) {
    Animator& a = Role();
    harness.Step(0.1f);
    a.SetInteger("OpState", 3);
    harness.Step(0.1f);
    a.SetInteger("OpState", 0);
    // Drops the enter and the first update, so that the list below starts at 0.25.
    TakeEvents();
    harness.StepFrames(4, 0.1f);  // Attack reaches 1.00 and starts its 0.2 s way out
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.GetNextAnimatorStateInfo().name, "Idle");
    harness.StepFrames(2, 0.1f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(State(a), "Idle");
    EXPECT_THAT(TakeEvents(), ElementsAre("attack update 0.25", "attack update 0.50", "attack update 0.75",
                                          "attack update 1.00", "attack update 1.25", "attack exit 1.50"));
}

// Both roles load the same controller asset, yet each animator must have behaviour objects of its
// own. Setting trailEffectTime to 0 on one role has to leave 0.5 on the other.
TEST_F(AnimatorScene, BehavioursCarryTheirStateFieldsPerAnimator) {
    Animator& one = Role("one");
    Animator& two = Role("two");
    auto recorders = one.GetBehaviours<anim_test::TestRecorder>();
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0]->label, "op");
    EXPECT_EQ(recorders[1]->label, "attack");
    EXPECT_FLOAT_EQ(recorders[1]->trailEffectTime, 0.5f);
    recorders[1]->trailEffectTime = 0.0f;
    EXPECT_FLOAT_EQ(two.GetBehaviours<anim_test::TestRecorder>()[1]->trailEffectTime, 0.5f);
}

// No step runs here: written values can be read back at once, without an update in between.
TEST_F(AnimatorScene, ParametersReadBackWhatWasWritten) {
    Animator& a = Role();
    a.SetInteger("OpState", 4);
    a.SetBool("IsMove", true);
    EXPECT_EQ(a.GetInteger("OpState"), 4);
    EXPECT_TRUE(a.GetBool("IsMove"));
    engine::LogCapture log;
    // The controller does not declare "State". The value is kept all the same, and the second
    // write does not repeat the warning.
    a.SetInteger("State", 2);
    a.SetInteger("State", 3);
    EXPECT_EQ(a.GetInteger("State"), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "an undeclared parameter warns once";
    // Reading a name that was never written gives 0.
    EXPECT_EQ(a.GetInteger("Unknown"), 0);
}

// Updates of behaviours come after Update and timers, before LateUpdate.
class FrameProbe : public engine::Component {
  public:
    // Writes into the same list as the state behaviours, which makes the order of the frame's
    // phases visible.
    void Update() override { anim_test::Events().push_back("Update"); }
    void LateUpdate() override { anim_test::Events().push_back("LateUpdate"); }
};

TEST_F(AnimatorScene, BehavioursRunInTheAnimatePhase) {
    Animator& a = Role();
    a.gameObject().AddComponent<FrameProbe>();
    harness.Step(0.1f);
    a.SetInteger("OpState", 2);
    // Drops the probe's lines from the first step, leaving exactly one frame to compare.
    TakeEvents();
    harness.Step(0.1f);
    EXPECT_THAT(TakeEvents(), ElementsAre("Update", "op enter 0.00 on role", "op update 0.00", "LateUpdate"));
}

// A template names its controller by path, and the path is resolved when the object is made. If
// the asset is missing, the object and its Animator still come into being, with a null controller
// and an error line, so code that reads controller() has to expect null.
TEST_F(AnimatorScene, LayoutNamesTheControllerByPath) {
    auto tmpl = engine::Template::Parse(
        R"({"name": "box", "components": [{"type": "Animator", "fields": {"controller": "Animators/Role"}}]})",
        "box");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* go = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    const Animator* loaded = go->GetComponent<Animator>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->controller() != nullptr);

    engine::LogCapture log;
    auto missing = engine::Template::Parse(
        R"({"name": "box", "components": [{"type": "Animator", "fields": {"controller": "Animators/None"}}]})",
        "box");
    engine::GameObject* other = engine::Object::Instantiate(*missing);
    ASSERT_NE(other, nullptr);
    const Animator* empty = other->GetComponent<Animator>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->controller() == nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing animator controller: Animators/None"));
    harness.Step(0.1f);  // an animator without a controller stays still
}

class DestroyOnEnter : public engine::StateMachineBehaviour {
  public:
    // The reference a is dead after this call, and the animator is still in the middle of its own
    // callbacks when that happens.
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&) override {
        engine::Object::DestroyImmediate(a.gameObject());
    }
};

// DestroyOnEnter stands before TestRecorder in the same state. If the animator went on through its
// behaviours after the first one destroyed the object, the recorder would leave a line.
TEST_F(AnimatorScene, ABehaviourMayDestroyItsObject) {
    engine::StateMachineBehaviourRegistry::Register<DestroyOnEnter>("DestroyOnEnter");
    auto c = engine::AnimatorController::Parse(
        R"({"states": [{"name": "Boom", "behaviours": [{"type": "DestroyOnEnter"}, {"type": "TestRecorder"}]}]})",
        "boom");
    ASSERT_NE(c, nullptr);
    auto& go = engine::GameObject::Create("doomed");
    // Taken before the step, since the handle can be asked about the object afterwards while the
    // reference go can no longer be used.
    engine::Handle<engine::GameObject> handle(go);
    go.AddComponent<Animator>().SetController(c);
    harness.Step(0.1f);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the rest of the dead animator's behaviours are skipped";
}

TEST_F(AnimatorScene, TriggersAreUsedUpByTheirTransition) {
    auto c = engine::AnimatorController::Parse(R"({
        "parameters": [{"name": "Hit", "type": "trigger"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Flinch", "length": 0.1}],
        "transitions": [{"from": "Idle", "to": "Flinch", "conditions": [{"parameter": "Hit", "mode": "If"}]},
                        {"from": "Flinch", "to": "Idle", "hasExitTime": true}]})",
                                               "flinch");
    ASSERT_NE(c, nullptr);
    auto& a = engine::GameObject::Create("pawn").AddComponent<Animator>();
    a.SetController(c);
    harness.Step(0.05f);
    a.SetTrigger("Hit");
    harness.Step(0.05f);
    EXPECT_EQ(State(a), "Flinch");
    EXPECT_FALSE(a.GetBool("Hit"));
    harness.StepFrames(3, 0.05f);
    EXPECT_EQ(State(a), "Idle") << "no second flinch without a second trigger";
}

}  // namespace

namespace {

class EventProbe : public engine::Component, public engine::AnimationEventReceiver {
  public:
    // The time is read from the animator during the call, so a line such as "Begin(x) in Logo at
    // 0.00" shows when the event was delivered, not the time it was declared with.
    void OnAnimationEvent(engine::Animator& a, const engine::AnimationEvent& e) override {
        anim_test::Events().push_back(e.function + "(" + e.stringParameter + ") in " + e.state + " at " +
                                      anim_test::Fixed(a.GetCurrentAnimatorStateInfo().normalizedTime));
    }
};

// Logo lists its event at 1.0 before the one at 0.0, but they arrive in order of time. Fifteen
// steps run well past the 1 s clip, and since it does not loop, nothing fires again.
TEST_F(AnimatorScene, AnimationEventsFireWhenTheirTimeIsPassed) {
    auto c = engine::AnimatorController::Parse(R"({
        "states": [{"name": "Logo", "length": 1.0, "events": [{"time": 1.0, "function": "LogoAnimeDone"},
                                                              {"time": 0.0, "function": "Begin", "parameter": "x"}]},
                   {"name": "Spin", "length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "Tick"}]}]})",
                                               "logo");
    ASSERT_NE(c, nullptr);
    auto& go = engine::GameObject::Create("logo");
    go.AddComponent<EventProbe>();
    auto& a = go.AddComponent<Animator>();
    a.SetController(c);
    harness.StepFrames(15, 0.1f);
    EXPECT_THAT(TakeEvents(), ElementsAre("Begin(x) in Logo at 0.00", "LogoAnimeDone() in Logo at 1.00"))
        << "a one-shot passes its events once";

    a.Play("Spin");
    // Spin gets a little past two loops, so its event at 0.5 is met at 0.50 and 1.50 and the next
    // one, at 2.50, is not reached.
    harness.StepFrames(22, 0.1f);
    EXPECT_THAT(TakeEvents(), ElementsAre("Tick() in Spin at 0.50", "Tick() in Spin at 1.50"))
        << "once per loop";
}

// A single event at 1.5 makes Parse refuse the whole controller, because it could not be reached
// within one pass of the clip.
TEST(AnimatorControllerEvents, EventTimesOutsideTheClipAreRejected) {
    std::string error;
    EXPECT_EQ(engine::AnimatorController::Parse(
                  R"({"states": [{"name": "A", "events": [{"time": 1.5, "function": "F"}]}]})", "x", &error),
              nullptr);
    EXPECT_NE(error.find("within 0..1"), std::string::npos) << error;
}

// An object made during Update with its animator already asked to operate:
// the state behaviours must not run before the object's Start.
class StartNote : public engine::Component {
  public:
    void Start() override { anim_test::Events().push_back("Start " + gameObject().name()); }
};

class MakeOperatingRole : public engine::Component {
  public:
    // Makes the role once only; otherwise the second step would create another one.
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        auto& go = engine::GameObject::Create("made");
        go.AddComponent<StartNote>();
        auto& a = go.AddComponent<Animator>();
        a.SetController(engine::Resources::Load<engine::AnimatorController>("Animators/Role"));
        // Written before the animator has run at all, and still honoured in its first active
        // frame.
        a.SetInteger("OpState", 2);
    }
};

TEST_F(AnimatorScene, AnAnimatorMadeMidFrameWaitsForItsObjectsStart) {
    engine::GameObject::Create("maker").AddComponent<MakeOperatingRole>();
    harness.Step(0.1f);
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "no state callback in the frame the object was made";
    harness.Step(0.1f);
    const auto events = TakeEvents();
    // Stops the test before the two indexed reads below if lines are missing.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Start made");
    // rfind with position 0 can match only at the very start, so this tests for a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(events[1].rfind("op enter", 0), 0u) << events[1];
}

// ---- poses ----

// A box whose lid ("Top/Lid") opens over 0.2 s; opening may be cut short
// when interruptible.
std::shared_ptr<engine::AnimatorController> BoxController(bool interruptible) {
    std::string json = R"({"parameters": [{"name": "IsOpen", "type": "bool"}], "defaultState": "Closed",
        "states": [{"name": "Closed", "poses": [{"path": "Top/Lid", "position": [0, 0, 0], "rotation": [0, 0, 0]}]},
                   {"name": "Open", "poses": [{"path": "Top/Lid", "position": [0, 4, 0], "rotation": [-90, 0, 0],
                                               "scale": [2, 2, 2]}]}],
        "transitions": [{"from": "Closed", "to": "Open", "duration": 0.2, "interruptible": INTERRUPTIBLE,
                         "conditions": [{"parameter": "IsOpen", "mode": "If"}]},
                        {"from": "Open", "to": "Closed", "duration": 0.2,
                         "conditions": [{"parameter": "IsOpen", "mode": "IfNot"}]}]})";
    // 13 is the length of the placeholder. The search is case-sensitive, so it passes over the
    // lower-case "interruptible" key in front of it.
    json.replace(json.find("INTERRUPTIBLE"), 13, interruptible ? "true" : "false");
    std::string error;
    auto c = engine::AnimatorController::Parse(json, "Box", &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

// Both pointers only look into scene objects; they are dead once the Box object is destroyed.
struct Box {
    Animator* animator = nullptr;
    engine::Transform* lid = nullptr;
};

// Builds Box, then Top, then Lid as parent and child. The names and nesting have to match the pose
// path "Top/Lid", which is looked up starting below the animator's own object.
Box MakeBox(bool interruptible) {
    auto& root = engine::GameObject::Create("Box");
    auto& top = engine::GameObject::Create("Top");
    auto& lid = engine::GameObject::Create("Lid");
    top.transform().SetParent(&root.transform());
    lid.transform().SetParent(&top.transform());
    auto& a = root.AddComponent<Animator>();
    a.SetController(BoxController(interruptible));
    return {&a, &lid.transform()};
}

// The angle has no sign: a lid turned halfway to -90 degrees reads 45.
float LidTurn(const Box& b) {
    return engine::Angle(engine::QuaternionIdentity, b.lid->localRotation());
}

TEST_F(AnimatorScene, HalfwayThroughATransitionAChildStandsHalfwayThenHoldsThePose) {
    Box box = MakeBox(false);
    // Moves the lid away from the Closed pose, so that the 0 after the first step can only come
    // from the animator.
    box.lid->SetLocalPosition(engine::Vector3(0.0f, 1.0f, 0.0f));
    harness.Step(0.05f);
    EXPECT_EQ(box.lid->localPosition().y, 0.0f) << "the default state's pose at once";
    box.animator->SetBool("IsOpen", true);
    harness.Step(0.05f);  // the transition starts
    EXPECT_EQ(box.lid->localPosition().y, 0.0f);
    // Two steps are 0.1 s of the 0.2 s transition, so the blend is one half: height 2 of 4 and 45
    // of 90 degrees.
    harness.StepFrames(2, 0.05f);
    EXPECT_NEAR(box.lid->localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(LidTurn(box), 45.0f, 0.05f);
    // Closed gives no scale, so the blend begins at the lid's own scale of 1 and stands at 1.5 on
    // the way to 2.
    EXPECT_NEAR(box.lid->localScale().x, 1.5f, 1e-4f);
    harness.StepFrames(2, 0.05f);
    EXPECT_EQ(box.animator->GetCurrentAnimatorStateInfo().name, "Open");
    EXPECT_NEAR(box.lid->localPosition().y, 4.0f, 1e-4f);
    // A height set from outside does not last: the next step writes the pose again and brings the
    // lid back to 4.
    box.lid->SetLocalPosition(engine::Vector3(0.0f, 9.0f, 0.0f));
    harness.Step(0.05f);
    EXPECT_NEAR(box.lid->localPosition().y, 4.0f, 1e-4f) << "held while the state lasts";
    EXPECT_NEAR(box.lid->localScale().z, 2.0f, 1e-4f);
}

TEST_F(AnimatorScene, AnInterruptedTransitionStartsFromWhereTheChildStands) {
    struct Case {
        bool interruptible;
        // Lid heights in the step right after closing is asked for, then 0.1 s and 0.2 s after
        // that step.
        float afterCloseAsked, tenthLater, fifthLater;
    };
    // Interrupted: back from 3 (0.15 of 0.2 s open); not: opens fully to 4 first.
    for (const Case c : {Case{true, 3.0f, 1.5f, 0.0f}, Case{false, 3.0f, 3.0f, 1.0f}}) {
        SCOPED_TRACE(c.interruptible ? "interruptible" : "not interruptible");
        Box box = MakeBox(c.interruptible);
        harness.Step(0.05f);
        box.animator->SetBool("IsOpen", true);
        // The first of the three steps starts the transition and the other two add 0.1 s, hence
        // height 2.
        harness.StepFrames(3, 0.05f);
        ASSERT_NEAR(box.lid->localPosition().y, 2.0f, 1e-4f);
        box.animator->SetBool("IsOpen", false);
        harness.Step(0.05f);
        EXPECT_NEAR(box.lid->localPosition().y, c.afterCloseAsked, 1e-4f) << "no jump";
        // Interrupted, the lid goes from 3 back to 0 over a full 0.2 s and is at 1.5 halfway.
        // Otherwise the first of these steps completes the opening at 4 and starts the closing,
        // and the second brings it to 3; two more then give 1.
        harness.StepFrames(2, 0.05f);
        EXPECT_NEAR(box.lid->localPosition().y, c.tenthLater, 1e-4f);
        harness.StepFrames(2, 0.05f);
        EXPECT_NEAR(box.lid->localPosition().y, c.fifthLater, 1e-4f);
        engine::Object::DestroyImmediate(box.animator->gameObject());
    }
}

// Trap has no children, so the path is missing for both states. Closed is entered by the first
// step, and then Play asks for Open and Closed again, yet the warning for the path comes only
// once.
TEST_F(AnimatorScene, APoseForAMissingChildIsLoggedOnceAndSkipped) {
    engine::LogCapture log;
    auto& root = engine::GameObject::Create("Trap");
    auto& a = root.AddComponent<Animator>();
    a.SetController(BoxController(false));
    harness.Step(0.05f);
    a.Play("Open");
    a.Play("Closed");
    harness.Step(0.05f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Animator on Trap has no child Top/Lid to pose"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
