// Handles and the three ways of destroying.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/Probe.h"

using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using engine::Handle;

namespace {

class Handles : public ::testing::Test {
  protected:
    // Starts from an empty log, because the teardown of an earlier test's harness also writes to
    // it.
    void SetUp() override { Take(); }
    engine::TestHarness h;
};

TEST_F(Handles, DestroyedObjectIsAbsentEvenWhileARegistryHoldsIt) {
    std::map<int, Handle<GameObject>> registry;
    std::map<int, Handle<Probe>> probes;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    registry[1] = a;
    registry[2] = b;
    probes[1] = a.AddComponent<Probe>();
    // A handle to a derived component converts to a handle to its base and must go dead together
    // with it.
    Handle<engine::Component> asBase = probes[1];

    GameObject::Destroy(a);
    // Still there until the end of the frame.
    EXPECT_TRUE(registry[1]);
    h.Step(0.01f);
    EXPECT_FALSE(registry[1]);
    EXPECT_EQ(registry[1].Get(), nullptr);
    EXPECT_TRUE(registry[1] == nullptr);
    EXPECT_FALSE(probes[1]);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(registry.size(), 2u);  // the registry itself is untouched
    EXPECT_TRUE(registry[2]);
    EXPECT_EQ(registry[2]->name(), "b");
    // Get and the comparisons report absence quietly, while the arrow operator throws. Code that
    // may meet a dead object has to test the handle first.
    EXPECT_THROW((void)registry[1]->name(), engine::MissingObjectError);
}

TEST_F(Handles, EqualityFollowsTheObject) {
    auto& a = GameObject::Create("a");
    Handle<GameObject> h1(a), h2(&a), none;
    EXPECT_EQ(h1, h2);
    EXPECT_FALSE(h1 == none);
    GameObject::DestroyImmediate(a);
    // The result of a comparison can therefore change during a handle's life: h1 differed from
    // none a moment ago.
    EXPECT_EQ(h1, none);  // dead equals empty
}

TEST_F(Handles, CastToADerivedComponent) {
    auto& p = GameObject::Create().AddComponent<Probe>();
    Handle<engine::Component> base(p);
    EXPECT_EQ(engine::HandleCast<Probe>(base).Get(), &p);
    // A cast to a type the object doesn't have gives an empty handle, not an exception.
    EXPECT_FALSE(engine::HandleCast<engine::Transform>(base));
}

TEST_F(Handles, DestroyingAParentTakesItsChildrenAndRunsHooksOnce) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Probe>("child");
    Handle<GameObject> hc(child);
    h.Step(0.01f);
    Take();
    GameObject::Destroy(parent);
    // The child is queued on its own and also goes with its parent; its hooks must run for just
    // one of the two.
    GameObject::Destroy(child);  // asked twice: still one teardown
    h.Step(0.01f);
    auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "child.OnDisable"), 1);
    EXPECT_FALSE(hc);
    // The parent and the child are both gone, so nothing is left registered in the engine.
    EXPECT_EQ(h.engine().objectCount(), 0u);
}

TEST_F(Handles, DestroyModes) {
    struct Case {
        const char* name;
        float delay;      // < 0: immediately
        int framesAlive;  // frames of 0.1 s after which it is still alive
    };
    // With frames of 0.1 s, a delay of 0.25 outlives 0.1 and 0.2 and ends at 0.3, so two frames
    // pass alive. A delay of 0.2 ends on the second frame itself. The clock keeps running between
    // cases: that last one starts at 0.4 s, and rounding must not push its end to a third frame.
    const Case cases[] = {
        {"immediate", -1.0f, 0},
        {"end of frame", 0.0f, 0},
        {"after 0.25 s", 0.25f, 2},
        {"after exactly two frames of 0.1 s", 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& go = GameObject::Create(c.name);
        go.AddComponent<Probe>();
        Handle<GameObject> handle(go);
        if (c.delay < 0) {
            GameObject::DestroyImmediate(go);
            EXPECT_FALSE(handle);
            continue;
        }
        GameObject::Destroy(go, c.delay);
        EXPECT_TRUE(handle) << "never inside the call";
        for (int i = 0; i < c.framesAlive; ++i) {
            h.Step(0.1f);
            EXPECT_TRUE(handle) << "frame " << i;
        }
        // The one frame that has to end it; for a delay of zero it is also the first.
        h.Step(0.1f);
        EXPECT_FALSE(handle);
    }
}

TEST_F(Handles, DestroyInsideUpdateLetsTheFrameFinish) {
    struct Killer : engine::Component {
        Handle<GameObject> victim;
        // Lets the first frame run the Start hooks without destroying anything, so the log then
        // covers just the frame under test.
        bool armed = false;
        void Update() override {
            if (armed) Destroy(victim.Get());
        }
    };
    auto& victim = GameObject::Create("victim");
    victim.AddComponent<Probe>("victim");
    // The killer runs first, the victim's LateUpdate still happens this frame.
    auto& killer = GameObject::Create().AddComponent<Killer>();
    killer.victim = victim;
    h.Step(0.0f);
    Take();
    killer.armed = true;
    h.Step(0.01f);
    auto events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "victim.LateUpdate"), events.end());
    ASSERT_FALSE(events.empty());
    // Teardown comes after the victim's other callbacks of the frame, so OnDestroy is the last
    // event.
    EXPECT_EQ(events.back(), "victim.OnDestroy");
}

// Unlike Destroy, DestroyImmediate takes effect inside the call. The update loop then has to skip
// a component that was still due in the same pass.
TEST_F(Handles, ImmediateDestroyDuringUpdateSkipsTheRestOfTheVictim) {
    struct Killer : engine::Component {
        Handle<GameObject> victim;
        bool armed = false;
        void Update() override {
            if (armed) DestroyImmediate(victim.Get());
        }
    };
    // The killer updates first, so the victim never gets this frame's Update.
    auto& killer = GameObject::Create().AddComponent<Killer>();
    auto& victim = GameObject::Create("victim");
    killer.victim = victim;
    victim.AddComponent<Probe>("victim");
    h.Step(0.0f);
    Take();
    killer.armed = true;
    h.Step(0.01f);
    auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "victim.Update"), 0);
    // A single OnDestroy shows that the end of the frame doesn't tear the victim down again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "victim.OnDestroy"), 1);
}

TEST_F(Handles, RemoveComponentAtOnceAfterOnlyAwake) {
    auto& go = GameObject::Create();
    auto& p = go.AddComponent<Probe>();
    Handle<Probe> hp(p);
    // Removal takes effect in the call, without waiting for the end of the frame.
    go.RemoveComponent(p);
    EXPECT_FALSE(hp);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    h.Step(0.01f);
    auto events = Take();
    // OnDisable comes before OnDestroy. The step adds no Start, so the removed component's pending
    // Start was dropped.
    EXPECT_EQ(events, (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.OnDisable",
                                                "probe.OnDestroy"}));
}

// A hook that destroys its own object at once (a singleton guard, say) must not
// leave the engine touching freed memory.
TEST_F(Handles, HooksThatDestroyTheirOwnObjectAtOnce) {
    struct InAwake : Probe {
        InAwake() : Probe("awake") {}
        void Awake() override {
            // The base hook writes its event first, while the component is sure to be alive; the
            // other three follow the same order.
            Probe::Awake();
            DestroyImmediate(&gameObject());
        }
    };
    struct InEnable : Probe {
        InEnable() : Probe("enable") {}
        void OnEnable() override {
            Probe::OnEnable();
            DestroyImmediate(&gameObject());
        }
    };
    struct InDisable : Probe {
        InDisable() : Probe("disable") {}
        void OnDisable() override {
            Probe::OnDisable();
            DestroyImmediate(&gameObject());
        }
    };
    struct InDestroy : Probe {
        InDestroy() : Probe("destroy") {}
        void OnDestroy() override {
            Probe::OnDestroy();
            DestroyImmediate(&gameObject());
        }
    };
    // Kept as a handle, not a reference, because the object is already gone when AddComponent
    // returns.
    Handle<GameObject> a(GameObject::Create("a"));
    a->AddComponent<InAwake>();
    EXPECT_FALSE(a);
    Handle<GameObject> b(GameObject::Create("b"));
    b->AddComponent<InEnable>();
    EXPECT_FALSE(b);
    auto& c = GameObject::Create("c");
    Handle<GameObject> hc(c);
    // Removing the component calls OnDisable, which destroys the whole object in the middle of the
    // removal. The removal must not then finish a second time.
    c.RemoveComponent(c.AddComponent<InDisable>());
    EXPECT_FALSE(hc);
    auto& d = GameObject::Create("d");
    Handle<GameObject> hd(d);
    // Here the destruction starts again from within OnDestroy itself, so the engine has to notice
    // that a teardown is under way.
    d.RemoveComponent(d.AddComponent<InDestroy>());
    EXPECT_FALSE(hd);
    h.Step(0.01f);
    const auto events = Take();
    for (const char* label : {"awake", "enable", "disable", "destroy"}) {
        SCOPED_TRACE(label);
        // Exactly one OnDestroy each: none skipped for the object that died in Awake, none doubled
        // by the nested calls.
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string(label) + ".OnDestroy"), 1);
    }
    EXPECT_EQ(h.engine().objectCount(), 0u);
}

// A hook of a dying object that moves its child to a live object, or builds a
// new object under itself, must leave no live object pointing at freed ones.
TEST_F(Handles, TeardownHooksCannotMoveObjectsIntoOrOutOfTheDyingTree) {
    struct Rehome : engine::Component {
        bool inDestroy = false;
        engine::Transform* outside = nullptr;
        Handle<GameObject>* made = nullptr;
        // Tries both directions: the child out of the dying tree, then a new object into it. It
        // needs the child still attached when the hook runs, because it takes child 0.
        void Act() {
            transform().GetChild(0)->SetParent(outside);
            *made = GameObject::Create("made");
            (*made)->transform().SetParent(&transform());
        }
        void OnDisable() override {
            // The flag lets Act run from one hook per case. Running it from both would double the
            // errors and replace the handle in made.
            if (!inDestroy) Act();
        }
        void OnDestroy() override {
            if (inDestroy) Act();
        }
    };
    for (const bool inDestroy : {false, true}) {
        SCOPED_TRACE(inDestroy ? "OnDestroy" : "OnDisable");
        engine::LogCapture log;
        auto& outside = GameObject::Create("outside");
        auto& dying = GameObject::Create("dying");
        Handle<GameObject> child(GameObject::Create("child"));
        child->transform().SetParent(&dying.transform());
        auto& r = dying.AddComponent<Rehome>();
        r.inDestroy = inDestroy;
        r.outside = &outside.transform();
        Handle<GameObject> made;
        // The handle lives in the test, so the new object can still be examined after the
        // component that made it is gone.
        r.made = &made;

        engine::Object::DestroyImmediate(&dying);
        // The refused move leaves the child in the tree, so it dies with its parent, and the live
        // object gains no child.
        EXPECT_FALSE(child);
        EXPECT_EQ(outside.transform().childCount(), 0);
        ASSERT_TRUE(made);
        // The new object survives as a root, because attaching it to the dying parent was refused.
        EXPECT_EQ(made->transform().parent(), nullptr);
        // One error for each of the two refused SetParent calls.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
        h.Step(0.01f);
        // Clears the survivors so that the second round starts with an empty engine; the count
        // checks this.
        engine::Object::DestroyImmediate(&outside);
        engine::Object::DestroyImmediate(made.Get());
        EXPECT_EQ(h.engine().objectCount(), 0u);
    }
}

// Doesn't use the fixture, whose harness would keep an engine of its own alive and spoil the check
// for no current engine.
TEST(EngineTeardown, EndingTheEngineDestroysEveryObjectWithItsHooks) {
    Take();
    {
        engine::TestHarness local;
        auto& kept = GameObject::Create("kept");
        kept.AddComponent<Probe>("kept");
        GameObject::DontDestroyOnLoad(kept);
        GameObject::Create("plain").AddComponent<Probe>("plain");
        local.Step(0.01f);
        // Drops the events of creation and the first frame, so those taken after the block come
        // from the teardown alone.
        Take();
    }
    auto events = Take();
    // DontDestroyOnLoad doesn't spare an object from the end of the engine itself.
    EXPECT_EQ(std::count(events.begin(), events.end(), "kept.OnDestroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "plain.OnDestroy"), 1);
    EXPECT_EQ(engine::Engine::Current(), nullptr);
}

TEST_F(Handles, TheTransformCannotBeRemoved) {
    engine::LogCapture log;
    auto& go = GameObject::Create();
    go.RemoveComponent(go.transform());
    GameObject::Destroy(go.transform());
    // Destroy normally acts at the end of a frame, so one has to pass before the transform's
    // survival means anything.
    h.Step(0.01f);
    EXPECT_NE(go.GetComponent<engine::Transform>(), nullptr);
    // RemoveComponent and Destroy are each refused with one error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
