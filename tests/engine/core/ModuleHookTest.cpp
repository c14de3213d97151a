// What modules hear about objects, components and scenes.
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

// Writes into the same event list as the probes, so one expected sequence can check how module
// calls interleave with the components' own hooks. The "module: " prefix tells the two apart.
class Listener : public engine::EngineModule {
  public:
    void OnComponentRemoved(engine::Component& c) override {
        // Components that are not probes have no label to report, so they are passed over.
        if (auto* p = dynamic_cast<Probe*>(&c)) Note("removed " + p->label);
    }
    void OnObjectDestroyed(GameObject& go) override { Note("destroyed " + go.name()); }
    void OnActiveChanged(GameObject& go, bool active) override {
        Note(go.name() + (active ? " active" : " inactive"));
    }
    void OnComponentLiveChanged(engine::Component& c, bool live) override {
        if (auto* p = dynamic_cast<Probe*>(&c)) Note(p->label + (live ? " live" : " dead"));
    }
    void Note(const std::string& s) { coretest::Events().push_back("module: " + s); }
};

class Thrower : public engine::EngineModule {
  public:
    void OnInput() override { throw std::runtime_error("input broke"); }
};

class ModuleHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        h.engine().AddModule<Listener>();
        // The event list is static and outlives each test's fixture, so leftovers are dropped
        // before the test body starts.
        Take();
    }
    engine::TestHarness h;
};

TEST_F(ModuleHooks, DestructionReportsComponentsBeforeTheirObjects) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    parent.AddComponent<Probe>("p");
    child.AddComponent<Probe>("c");
    Take();
    // Teardown runs in passes over the whole subtree. Every component is disabled, parent first,
    // then each gets OnDestroy, then the module hears of the removals. The objects come last,
    // child before parent, so a module can still rely on the object when its component is removed.
    GameObject::DestroyImmediate(parent);
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "module: p dead", "c.OnDisable", "module: c dead",
                                    "p.OnDestroy", "c.OnDestroy", "module: removed p", "module: removed c",
                                    "module: destroyed child", "module: destroyed parent"));
}

TEST_F(ModuleHooks, ActivityAndEnableChangesAreReported) {
    auto& go = GameObject::Create("go");
    auto& p = go.AddComponent<Probe>("p");
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "module: p live"));
    go.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "module: p dead", "module: go inactive"));
    go.SetActive(true);
    // Disabling the component gives the same hook and "dead" line as deactivating its object, but
    // no line about the object, whose own state did not change.
    p.SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("p.OnEnable", "module: p live", "module: go active", "p.OnDisable",
                                    "module: p dead"));
    // The probe is already disabled, so removal does not send OnDisable a second time.
    go.RemoveComponent(p);
    EXPECT_THAT(Take(), ElementsAre("p.OnDestroy", "module: removed p"));
}

TEST_F(ModuleHooks, AFailingModuleDoesNotStopTheFrame) {
    engine::LogCapture log;
    h.engine().AddModule<Thrower>();
    GameObject::Create().AddComponent<Probe>("p");
    // Drops Awake and OnEnable, leaving only what the frame itself causes.
    Take();
    h.Step(0.01f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "input broke"));
    // The exception from OnInput is logged and the rest of the frame runs. No FixedUpdate appears,
    // as one step of 0.01 does not trigger it here.
    EXPECT_THAT(Take(), ElementsAre("p.Start", "p.Update", "p.LateUpdate"));
    EXPECT_NE(h.engine().GetModule<Listener>(), nullptr);
}

TEST(RandomRanges, ClosedRealsHalfOpenIntegersAndSeeding) {
    engine::Random::Seed(7);
    const float first = engine::Random::Range(5.0f, 12.0f);
    engine::Random::Seed(7);
    EXPECT_EQ(engine::Random::Range(5.0f, 12.0f), first);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const float f = engine::Random::Range(5.0f, 15.0f);
        EXPECT_GE(f, 5.0f);
        EXPECT_LE(f, 15.0f);
        // The upper bound is excluded for integers, so the possible values are 0, 1 and 2. With
        // 2000 draws, missing either end is practically impossible.
        const int n = engine::Random::Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        sawLo |= n == 0;
        sawTop |= n == 2;
    }
    EXPECT_TRUE(sawLo && sawTop);
    EXPECT_EQ(engine::Random::Range(4, 4), 4);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(engine::Random::Range(4, 1), 4);
    EXPECT_EQ(engine::Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
