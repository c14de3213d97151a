/*
 * Drives the physics world in steps and checks which trigger callbacks reach which object, and
 * when. Boxes made by the scene carry a listener that writes into one shared list, and Take()
 * empties it, so a check sees just what happened since the last Take(). Enters are expected from a
 * fixed step, while exits caused by disabling or destroying something are expected without waiting
 * for one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using engine::Vector3;
using physics_test::PhysicsScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

const Vector3 kUnit{1.0f, 1.0f, 1.0f};
const Vector3 kFar{100.0f, 0.0f, 0.0f};

TEST(TriggerPairs, MovingTriggerAgainstSolidEntersOnceAndExitsWhenMovedAway) {
    PhysicsScene s;
    auto& reach = s.Box("reach", kFar, kUnit, true);
    s.Box("prop", Vector3(0.0f), kUnit);
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());

    // Reach now spans 0 to 1 on x and prop -0.5 to 0.5, so they share half a unit.
    reach.transform().SetPosition(Vector3(0.5f, 0.0f, 0.0f));
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("reach enter prop", "prop enter reach"));
    s.FixedStep();
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty()) << "a lasting overlap reports nothing more";

    reach.transform().SetPosition(kFar);
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("reach exit prop", "prop exit reach"));
}

// A pair reports when at least one side is a trigger, and then both sides hear it.
TEST(TriggerPairs, KindsOfPairs) {
    struct Case {
        const char* what;
        bool movingIsTrigger;
        bool restingIsTrigger;
        bool reports;
    };
    const Case cases[] = {
        {"moving trigger against trigger", true, true, true},
        {"static trigger against moving solid", false, true, true},
        {"moving trigger against solid", true, false, true},
        {"two solids", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        auto& mover = s.Box("mover", kFar, kUnit, c.movingIsTrigger);
        s.Box("rest", Vector3(0.0f), Vector3(4.0f), c.restingIsTrigger);
        s.FixedStep();
        // The mover spans 0.5 to 1.5 on x, wholly inside the resting box's -2 to 2, so full
        // containment has to count as overlap.
        mover.transform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
        s.FixedStep();
        if (c.reports) {
            // Each side exactly once, also when both are triggers.
            EXPECT_THAT(s.Take(), UnorderedElementsAre("mover enter rest", "rest enter mover"));
        } else {
            EXPECT_THAT(s.Take(), IsEmpty());
        }
    }
}

// Box a ends at x = 0.5, exactly where b begins; an overlap of zero depth makes no pair.
TEST(TriggerPairs, TouchingFacesDoNotOverlap) {
    PhysicsScene s;
    s.Box("a", Vector3(0.0f), kUnit, true);
    s.Box("b", Vector3(1.0f, 0.0f, 0.0f), kUnit);
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());
}

TEST(TriggerPairs, CollidersOfOneObjectNeverPairButAChildDoes) {
    PhysicsScene s;
    auto& role = s.Box("role", Vector3(0.0f), Vector3(10.0f, 16.0f, 10.0f));
    // A trigger and a solid in the same place would pair by kind; sharing one object is what rules
    // it out.
    auto& second = role.gameObject().AddComponent<engine::BoxCollider>();
    second.isTrigger = true;
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());

    // Left in place, this trigger would pair with reach as well and add events to the check below.
    engine::Object::DestroyImmediate(second);
    auto& reach = s.Box("reach", Vector3(0.0f), kUnit, true);
    reach.transform().SetParent(&role.transform());
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("reach enter role", "role enter reach"));
}

// With just the collider off or gone, prop's listener lives on and hears the exit. With the object
// or its parent inactive, that listener is silent and zone alone hears. Destroying the object
// still tells prop before its OnDestroy.
TEST(TriggerPairs, LosingAColliderInsideAVolumeReportsTheExitAtOnce) {
    enum class Loss { DisableCollider, DeactivateObject, DeactivateParent, DestroyObject, DestroyCollider };
    struct Case {
        const char* what;
        Loss loss;
        std::vector<std::string> events;  // in order, before any further step
    };
    const Case cases[] = {
        {"collider disabled", Loss::DisableCollider, {"zone exit prop", "prop exit zone"}},
        {"object deactivated", Loss::DeactivateObject, {"zone exit prop"}},
        {"parent deactivated", Loss::DeactivateParent, {"zone exit prop"}},
        {"object destroyed", Loss::DestroyObject, {"zone exit prop", "prop exit zone", "prop destroyed"}},
        {"collider destroyed", Loss::DestroyCollider, {"zone exit prop", "prop exit zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        auto& zone = s.Box("zone", Vector3(0.0f), Vector3(10.0f), true);
        auto& prop = s.Box("prop", Vector3(0.0f), kUnit);
        engine::GameObject& parent = engine::GameObject::Create("parent");
        prop.transform().SetParent(&parent.transform());
        s.FixedStep();
        s.Take();
        switch (c.loss) {
            case Loss::DisableCollider:
                prop.SetEnabled(false);
                break;
            case Loss::DeactivateObject:
                prop.gameObject().SetActive(false);
                break;
            case Loss::DeactivateParent:
                parent.SetActive(false);
                break;
            case Loss::DestroyObject:
                engine::Object::DestroyImmediate(prop.gameObject());
                break;
            case Loss::DestroyCollider:
                engine::Object::DestroyImmediate(prop);
                break;
        }
        // The zone was made first, so its side is told first.
        EXPECT_EQ(s.Take(), c.events);
        // The pair has to be forgotten along with its exit, or this step could report the same
        // loss again.
        s.FixedStep();
        EXPECT_THAT(s.Take(), IsEmpty()) << "no second exit at the next step";
        EXPECT_EQ(s.world.pairCount(), 0u);
        (void)zone;
    }
}

TEST(TriggerPairs, ReenablingInsideTheVolumeEntersAgainAtTheNextStep) {
    PhysicsScene s;
    s.Box("zone", Vector3(0.0f), Vector3(10.0f), true);
    auto& prop = s.Box("prop", Vector3(0.0f), kUnit);
    s.FixedStep();
    s.Take();
    // Disabling drops the pair and tells the exits; enabling reports nothing by itself. Had the
    // pair survived both calls, the next step would see a lasting overlap and stay silent.
    prop.SetEnabled(false);
    prop.SetEnabled(true);
    EXPECT_THAT(s.Take(), UnorderedElementsAre("prop exit zone", "zone exit prop"));
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("prop enter zone", "zone enter prop"));
}

TEST(TriggerPairs, DestroyAtEndOfFrameStillReportsTheExitWithALiveCollider) {
    PhysicsScene s;
    s.Box("zone", Vector3(0.0f), Vector3(10.0f), true);
    auto& prop = s.Box("prop", Vector3(0.0f), kUnit);
    s.FixedStep();
    s.Take();
    engine::Object::Destroy(prop.gameObject());
    EXPECT_THAT(s.Take(), IsEmpty()) << "nothing before the end of the frame";
    s.harness.Step(0.0f);
    // Writing the zone's line reads the name of prop's object through the collider, so both must
    // still exist when the exit is told.
    EXPECT_THAT(s.Take(), ElementsAre("zone exit prop", "prop exit zone", "prop destroyed"));
}

// Picking a prop up from inside the enter callback must neither crash nor
// report the dead prop afterwards.
class PickUpOnEnter : public engine::Component {
  public:
    // Destroys the other side while the world is still telling this step's events, so later ones
    // must not touch it.
    void OnTriggerEnter(engine::Collider& other) override {
        engine::Object::DestroyImmediate(other.gameObject());
    }
};

TEST(TriggerPairs, ACallbackMayDestroyTheOtherObject) {
    PhysicsScene s;
    auto& reach = s.Box("reach", kFar, kUnit, true);
    reach.gameObject().AddComponent<PickUpOnEnter>();
    s.Box("propA", Vector3(0.0f), kUnit);
    s.Box("propB", Vector3(0.2f, 0.0f, 0.0f), kUnit);
    // Reach spans -0.4 to 0.6 on x and overlaps both props, so both enters fall in one step. The
    // props overlap each other too, but two solids report nothing.
    reach.transform().SetPosition(Vector3(0.1f, 0.0f, 0.0f));
    s.FixedStep();
    const auto events = s.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "propA destroyed"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "propB destroyed"), 1);
    EXPECT_EQ(s.world.pairCount(), 0u);
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());
}

TEST(TriggerPairs, DisabledComponentsDoNotHear) {
    PhysicsScene s;
    auto& zone = s.Box("zone", Vector3(0.0f), Vector3(10.0f), true);
    // Only the listener is switched off; the collider stays in the world, so prop still hears its
    // side.
    zone.GetComponent<physics_test::TriggerLog>()->SetEnabled(false);
    s.Box("prop", Vector3(0.0f), kUnit);
    s.FixedStep();
    EXPECT_THAT(s.Take(), ElementsAre("prop enter zone"));
}

TEST(TriggerPairs, AResizedBoxIsSeenAtTheNextStep) {
    PhysicsScene s;
    auto& reach = s.Box("reach", Vector3(0.0f), Vector3(0.1f, 0.16f, 0.2f), true);
    s.Box("prop", Vector3(3.0f, 0.0f, 0.0f), kUnit);
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());
    // Reach grows from 0.05 to 5 on either side of the origin and now covers prop, which spans 2.5
    // to 3.5 on x. Its position is unchanged, so the new size alone must refresh the bounds.
    reach.SetSize(Vector3(10.0f));
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("reach enter prop", "prop enter reach"));
}

// Set-up done "when the object starts" must be in place before its first
// trigger event, wherever in the frame the object was made.
class StartLog : public engine::Component {
  public:
    // Must be set before Start or an enter runs, as both use it unchecked. It is set right after
    // AddComponent returns, which works because Start comes later.
    std::vector<std::string>* out = nullptr;
    void Start() override { out->push_back(name() + " Start"); }
    void OnTriggerEnter(engine::Collider& other) override {
        out->push_back(name() + " enter " + other.gameObject().name());
    }
};

class SpawnInUpdate : public engine::Component {
  public:
    std::vector<std::string>* out = nullptr;
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        auto& go = engine::GameObject::Create("spawned");
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        go.AddComponent<StartLog>().out = out;
    }
};

// An enter callback that gives the other side a new listener, told later in the same step.
class AddListenerOnEnter : public engine::Component {
  public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(engine::Collider& other) override {
        if (other.GetComponent<StartLog>() == nullptr) other.gameObject().AddComponent<StartLog>().out = out;
    }
};

TEST(TriggerPairs, AnObjectMadeMidFrameStartsBeforeItsFirstTriggerEvent) {
    {
        PhysicsScene s;
        s.Box("prop", Vector3(0.0f), kUnit);
        s.harness.engine().SetFixedDeltaTime(0.01f);
        auto& spawner = engine::GameObject::Create("spawner").AddComponent<SpawnInUpdate>();
        // Shares the scene's list, so Start and both enters can be compared in one order.
        spawner.out = &s.events;
        s.harness.Step(0.01f);  // made in Update
        s.Take();
        s.harness.Step(0.03f);  // three fixed steps, the first one reports the enter
        EXPECT_THAT(s.Take(),
                    ::testing::ElementsAre("spawned Start", "prop enter spawned", "spawned enter prop"));
    }
    {
        // Added by a callback of the step that reports the pair: started before it hears the enter.
        PhysicsScene t;
        auto& zone = t.Box("zone", Vector3(0.0f), Vector3(4.0f), true);
        zone.gameObject().AddComponent<AddListenerOnEnter>().out = &t.events;
        t.Box("visitor", Vector3(0.0f), kUnit);
        // Zone is told first and adds the StartLog to visitor. Then visitor's side follows: its
        // TriggerLog writes an enter, and the new StartLog starts and writes the same line again.
        t.FixedStep();
        EXPECT_THAT(t.Take(), ::testing::ElementsAre("zone enter visitor", "visitor enter zone",
                                                     "visitor Start", "visitor enter zone"));
    }
}

}  // namespace
