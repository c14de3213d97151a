// Templates: parsing, deep copies, field values and references, placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/TemplateInstantiator.h"
#include "engine/core/TestHarness.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/core/LayoutTypes.h"

using coretest::Marker;
using coretest::Mover;
using engine::GameObject;
using engine::Resources;
using engine::Template;
using engine::Vector3;

namespace {

// Builds object trees from JSON layouts and checks field values, references, placement, nesting
// and error reports. Template::Parse and Resources::Load yield a shared template, and each
// Instantiate makes a separate copy of it, with fields and references set before Awake runs. SetUp
// registers the component types before using a layout, clears the event list and loads the Actor
// template that many of the tests copy. Positions are compared with a tolerance of 1e-4 per axis,
// since they pass through parent scaling and rotation.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class Templates : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::RegisterLayoutTypes();
        coretest::Take();
        actor = Resources::Load<Template>("Prefab/Test/Actor");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference actor without a check of their own.
        ASSERT_TRUE(actor);
    }
    engine::TestHarness h{coretest::FixtureRoot()};
    std::shared_ptr<Template> actor;
};

TEST_F(Templates, FieldsOfEveryKindAreSetBeforeAwake) {
    GameObject* go = GameObject::Instantiate(*actor);
    ASSERT_NE(go, nullptr);
    auto* m = go->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->count, 3);
    EXPECT_TRUE(m->flag);
    EXPECT_EQ(m->label, "hero");
    ExpectNear(m->offset, {0, 1, 0});
    EXPECT_FLOAT_EQ(m->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(m->tint.g, 0.0f);
    // An 8-bit alpha of 128 becomes 128/255, about 0.502, not 0.5.
    EXPECT_NEAR(m->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m->kind, coretest::Kind::Fast);  // by name
    EXPECT_EQ(m->code, coretest::Kind::Fast);  // by number
    EXPECT_FLOAT_EQ(m->speedAtAwake, 2.5f);
    // Awake may rely on references as well as plain values, so paths have to be resolved before
    // the copy is woken.
    EXPECT_TRUE(m->handAtAwake);
    EXPECT_EQ(go->tag(), "Role");
    EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("ActorLayer"));
}

TEST_F(Templates, CopiesAreDeepAndReferencesPointIntoTheirOwnCopy) {
    GameObject* a = GameObject::Instantiate(*actor);
    GameObject* b = GameObject::Instantiate(*actor);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Actor");
    EXPECT_EQ(b->name(), "Actor");
    auto* ma = a->GetComponent<Mover>();
    auto* mb = b->GetComponent<Mover>();
    EXPECT_EQ(ma->self.Get(), a);
    EXPECT_EQ(mb->self.Get(), b);
    // Each path is resolved inside the copy being built. A search through the whole scene could
    // give both copies the same hand, since both roots are named Actor.
    EXPECT_EQ(ma->hand.Get(), a->transform().Find("Body/R_Hand"));
    EXPECT_EQ(mb->hand.Get(), b->transform().Find("Body/R_Hand"));
    EXPECT_EQ(ma->marker.Get(), a->transform().Find("Body")->gameObject().GetComponent<Marker>());
    ASSERT_EQ(ma->items.size(), 2u);
    EXPECT_EQ(ma->items[1].Get(), &a->transform().Find("Body/R_Hand")->gameObject());
    // Changing one copy leaves the other and the template alone.
    ma->speed = 9.0f;
    a->transform().Find("Body")->gameObject().SetName("Renamed");
    EXPECT_FLOAT_EQ(mb->speed, 2.5f);
    EXPECT_NE(b->transform().Find("Body"), nullptr);
    GameObject* c = GameObject::Instantiate(*actor);
    ASSERT_NE(c, nullptr);
    const Mover* mc = c->GetComponent<Mover>();
    ASSERT_NE(mc, nullptr);
    EXPECT_FLOAT_EQ(mc->speed, 2.5f);
}

TEST_F(Templates, TemplateReferencesKeepTheirPathAndLoadLazily) {
    GameObject* go = GameObject::Instantiate(*actor);
    ASSERT_NE(go, nullptr);
    auto* m = go->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->weapon.path(), "Prefab/Test/Sword");
    // The field carries a path, and Get goes through the same cache as Resources::Load, which is
    // why the two pointers below are equal.
    auto sword = m->weapon.Get();
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->name(), "Sword");
    EXPECT_EQ(sword, Resources::Load<Template>("Prefab/Test/Sword"));  // cached
    EXPECT_FALSE(engine::TemplateRef("Prefab/Test/Nothing"));
}

TEST_F(Templates, InactiveChildIsBuiltButNotWoken) {
    GameObject* go = GameObject::Instantiate(*actor);
    auto events = coretest::Take();
    // Body's marker wakes, Hidden's does not.
    EXPECT_EQ(std::count(events.begin(), events.end(), "marker.Awake"), 1);
    engine::Transform* hidden = go->transform().Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    EXPECT_EQ(go->GetComponentInChildren<Marker>(),
              go->transform().Find("Body")->gameObject().GetComponent<Marker>());
    // Passing true includes inactive objects, so Hidden's marker makes it 2 instead of 1. Its
    // Awake is only put off and comes when the object is first activated.
    EXPECT_EQ(go->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(go->GetComponentsInChildren<Marker>().size(), 1u);
    hidden->gameObject().SetActive(true);
    events = coretest::Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "marker.Awake"), 1);
}

TEST_F(Templates, Placement) {
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(actor->worldScale(), Vector3(2, 2, 2));

    // Under a parent: the template's root placement becomes local.
    GameObject* under = GameObject::Instantiate(*actor, &parent.transform());
    EXPECT_EQ(under->transform().parent(), &parent.transform());
    ExpectNear(under->transform().localPosition(), {1, 0, 0});
    // The parent stands at x = 10 with scale 2 and the root's local x is 1, so the world x is 10 +
    // 2 * 1 = 12.
    ExpectNear(under->transform().position(), {12, 0, 0});

    // In the world.
    GameObject* placed = GameObject::Instantiate(*actor, Vector3(5, 0, 5), engine::Euler(0, 180, 0));
    EXPECT_EQ(placed->transform().parent(), nullptr);
    ExpectNear(placed->transform().position(), {5, 0, 5});
    // A half turn about the y axis takes forward from (0, 0, 1) to (0, 0, -1).
    ExpectNear(placed->transform().forward(), {0, 0, -1});

    // Under a parent at a world point.
    GameObject* at = GameObject::InstantiateAt(*actor, &parent.transform(), Vector3(4, 6, 0));
    EXPECT_EQ(at->transform().parent(), &parent.transform());
    ExpectNear(at->transform().position(), {4, 6, 0});
    // The world point becomes local by undoing the parent's position and scale: (4 - 10) / 2 = -3
    // and (6 - 0) / 2 = 3.
    ExpectNear(at->transform().localPosition(), {-3, 3, 0});
}

TEST_F(Templates, FieldsOfABaseClassBindThroughTheDerivedType) {
    // The values stand directly beside "type" here, while the Room layout further down puts them
    // under "fields"; both forms are accepted.
    auto t = Template::Parse(
        R"({"components": [{"type": "FastMover", "speed": 4, "extra": 2, "kind": "Fast"}]})", "fm");
    ASSERT_TRUE(t);
    GameObject* go = GameObject::Instantiate(*t);
    ASSERT_NE(go, nullptr);
    const auto* m = go->GetComponent<coretest::FastMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 4.0f);
    EXPECT_EQ(m->extra, 2);
    EXPECT_EQ(m->kind, coretest::Kind::Fast);
}

TEST_F(Templates, DisabledComponentWakesButIsNotEnabled) {
    auto t = Template::Parse(R"({"components": [{"type": "Marker", "enabled": false}]})", "off");
    ASSERT_TRUE(t);
    GameObject* go = GameObject::Instantiate(*t);
    ASSERT_NE(go, nullptr);
    // Awake depends on the object being active, not on the component being enabled. OnEnable and
    // Start are held back until SetEnabled, and a frame in between brings no events at all.
    EXPECT_THAT(coretest::Take(), ::testing::ElementsAre("marker.Awake"));
    h.Step(0.01f);
    EXPECT_TRUE(coretest::Take().empty());
    go->GetComponent<Marker>()->SetEnabled(true);
    h.Step(0.01f);
    EXPECT_THAT(coretest::Take(),
                ::testing::ElementsAre("marker.OnEnable", "marker.Start", "marker.FixedUpdate",
                                       "marker.Update", "marker.LateUpdate"));
}

TEST_F(Templates, NestedTemplateOverridesItsKeys) {
    auto nested = Resources::Load<Template>("Prefab/Test/Nested");
    ASSERT_TRUE(nested);
    // The overrides already show on the template itself, before a copy exists.
    EXPECT_EQ(nested->name(), "BigSword");
    EXPECT_EQ(nested->worldScale(), Vector3(3, 3, 3));
    GameObject* go = GameObject::Instantiate(nested);
    EXPECT_NE(go->GetComponent<Marker>(), nullptr);
    EXPECT_NE(go->transform().Find("Gem"), nullptr);
}

// A template's paths name its own objects wherever it is placed: in a scene,
// inside another template, renamed; what the placing layout adds resolves as
// that layout's own.
TEST_F(Templates, NestedTemplatePathsResolveInTheTemplateTheyWereWrittenIn) {
    // Started before the parse and read after the build, so that a path left unresolved, which is
    // logged as an error, shows up from either stage.
    engine::LogCapture log;
    auto scene = Template::Parse(R"({"objects": [
        {"name": "Room", "children": [
            {"template": "Prefab/Test/Rack", "name": "Left",
             "components": [{"type": "FastMover", "fields": {"speed": 2}}],
             "children": [{"name": "Extra", "components": [{"type": "Mover", "fields": {"hand": "Room/Left/Shelf"}}]}]}]},
        {"template": "Prefab/Test/Holder", "name": "Loose"}]})",
                                 "Room");
    ASSERT_TRUE(scene);
    const auto roots = engine::TemplateInstantiator::InstantiateScene(*scene);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    GameObject& rack = roots[0]->transform().Find("Left")->gameObject();
    GameObject& held = rack.transform().Find("Shelf/Held")->gameObject();
    GameObject& loose = *roots[1];
    // The rack's own path into its nested holder.
    EXPECT_EQ(rack.GetComponent<Mover>()->hand.Get(), held.transform().Find("Grip"));
    // The same holder layout appears once inside the rack and once as a scene root with a name
    // given by the scene. In both, its paths must lead to its own Grip and Tip, not to those of
    // the other holder.
    for (GameObject* holder : {&held, &loose}) {
        const auto* m = holder->GetComponent<Mover>();
        ASSERT_NE(m, nullptr) << holder->name();
        EXPECT_EQ(m->self.Get(), holder);
        EXPECT_EQ(m->hand.Get(), holder->transform().Find("Grip")) << holder->name();
        ASSERT_EQ(m->items.size(), 1u);
        EXPECT_EQ(m->items[0].Get(), &holder->transform().Find("Grip/Tip")->gameObject());
    }
    // Added by the scene: scene paths.
    const auto* extra = rack.transform().Find("Extra")->gameObject().GetComponent<Mover>();
    ASSERT_NE(extra, nullptr);
    // This path starts at the scene root and uses Left, the name the scene gave the rack, because
    // the scene's layout is where it was written.
    EXPECT_EQ(extra->hand.Get(), rack.transform().Find("Shelf"));

    // The same rack made alone, as a template of its own.
    GameObject* alone = GameObject::Instantiate(Resources::Load<Template>("Prefab/Test/Rack"));
    ASSERT_NE(alone, nullptr);
    // With no scene around it the rack itself is the root, and the paths from its layout and from
    // the nested holder still lead to the same places.
    EXPECT_EQ(alone->GetComponent<Mover>()->hand.Get(), alone->transform().Find("Shelf/Held/Grip"));
    EXPECT_EQ(alone->transform().Find("Shelf/Held")->gameObject().GetComponent<Mover>()->hand.Get(),
              alone->transform().Find("Shelf/Held/Grip"));
}

TEST_F(Templates, BadPartsAreLoggedAndTheRestIsMade) {
    engine::LogCapture log;
    auto faulty = Resources::Load<Template>("Prefab/Test/Faulty");
    ASSERT_TRUE(faulty);
    GameObject* go = GameObject::Instantiate(*faulty);
    ASSERT_NE(go, nullptr);
    auto* m = go->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    // count is set although speed in the same component was refused, so one bad field does not
    // cost the others. An unknown field is logged as a warning, while an unknown type, a bad value
    // and an unresolved path are errors.
    EXPECT_EQ(m->count, 7);
    EXPECT_FLOAT_EQ(m->speed, 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown component type: NoSuchType"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown field Mover.nosuchfield on Faulty"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "bad value for Mover.speed on Faulty"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "no object at path \"Missing/Path\""));
}

TEST_F(Templates, UnparsableOrMissingTemplatesLoadAsNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(Resources::Load<Template>("Prefab/Test/Broken"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "bad layout Prefab/Test/Broken"));
    EXPECT_FALSE(Resources::Load<Template>("Prefab/Test/Absent"));
    // This overload takes the shared pointer and answers null with null, so the result of a failed
    // Load can be passed straight on.
    EXPECT_EQ(GameObject::Instantiate(std::shared_ptr<const Template>()), nullptr);
}

TEST_F(Templates, ParseRejectsWrongShapes) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each error text has to name the part at fault, which the fragments check. A position needs
    // three numbers, and a rotation of four zeros is refused because a quaternion of length zero
    // cannot be normalised and describes no rotation.
    const Case cases[] = {
        {R"({"layer": "NoSuchLayer"})", "unknown layer"},
        {R"({"position": [1, 2]})", "position"},
        {R"({"rotation": [0, 0, 0, 0]})", "zero"},
        {R"({"components": [{"fields": {}}]})", "type"},
        {R"({"children": {}})", "children"},
        {R"([1, 2])", "JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Template::Parse(c.json, "x", &error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

}  // namespace
