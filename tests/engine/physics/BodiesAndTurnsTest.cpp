// Colliders grouped into bodies, and boxes that turn with their objects.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;
using physics_test::PhysicsScene;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

const Vector3 kRoleSize{10.0f, 16.0f, 10.0f};

// A role with a body marker, its box, and the reach box as a child trigger
// (10 x 16 x 20) reaching 20 ahead along the role's facing, over the role's
// own front half.
engine::BoxCollider& Role(PhysicsScene& s, const std::string& name, Vector3 at, float yaw = 0.0f) {
    auto& box = s.Box(name, at, kRoleSize);
    box.gameObject().AddComponent<engine::PhysicsBody>();
    box.transform().SetRotation(engine::Euler(0.0f, yaw, 0.0f));
    auto& reach = s.Box(name + ".reach", Vector3(0.0f), Vector3(10.0f, 16.0f, 20.0f), true);
    reach.SetCenter(Vector3(0.0f, 0.0f, 10.0f));
    reach.transform().SetParent(&box.transform(), false);
    return box;
}

TEST(Bodies, CollidersOfOneBodyNeverPairThoseOfTwoDo) {
    struct Case {
        const char* what;
        bool body;        // the role's root carries a PhysicsBody
        bool secondRole;  // another role stands inside the reach box
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"one body", true, false, {}},
        {"no body: the child pairs with its parent",
         false,
         false,
         {"role.reach enter role", "role enter role.reach"}},
        {"two bodies", true, true, {"role.reach enter other", "other enter role.reach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        auto& role = Role(s, "role", Vector3(0.0f));
        if (!c.body) engine::Object::DestroyImmediate(role.GetComponent<engine::PhysicsBody>());
        if (c.secondRole) {
            auto& other = s.Box("other", Vector3(0.0f, 0.0f, 20.0f), kRoleSize);
            other.gameObject().AddComponent<engine::PhysicsBody>();
        }
        s.FixedStep();
        std::vector<std::string> got = s.Take();
        EXPECT_THAT(got, ::testing::UnorderedElementsAreArray(c.events));
    }
}

TEST(Bodies, AGrandchildBelongsToTheNearestBodyAbove) {
    PhysicsScene s;
    auto& role = Role(s, "role", Vector3(0.0f));
    auto& hand = s.Box("hand", Vector3(0.0f), Vector3(2.0f), true);
    GameObject& bone = GameObject::Create("bone");
    bone.transform().SetParent(&role.transform(), false);
    hand.transform().SetParent(&bone.transform(), false);
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());
    // Moved to another actor, the same collider pairs with its old body.
    auto& other = s.Box("other", Vector3(100.0f, 0.0f, 0.0f), Vector3(1.0f));
    other.gameObject().AddComponent<engine::PhysicsBody>();
    hand.transform().SetParent(&other.transform(), false);
    hand.transform().SetPosition(Vector3(0.0f, 0.0f, -3.0f));  // behind the reach box
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("hand enter role", "role enter hand"));
}

TEST(Bodies, QueriesMayLeaveTheCallersBodyOut) {
    PhysicsScene s;
    auto& role = Role(s, "role", Vector3(0.0f));
    s.Box("prop", Vector3(0.0f, 0.0f, 18.0f), Vector3(2.0f));
    s.harness.Step(0.0f);
    auto names = [](const std::vector<engine::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    const Vector3 reachCentre(0.0f, 0.0f, 10.0f);
    EXPECT_THAT(names(Physics::OverlapBox(reachCentre, Vector3(5.0f, 8.0f, 10.0f))),
                UnorderedElementsAre("role", "role.reach", "prop"));
    EXPECT_THAT(
        names(Physics::OverlapBox(reachCentre, Vector3(5.0f, 8.0f, 10.0f), engine::PhysicsWorld::kAllLayers,
                                  engine::QueryTriggerInteraction::Collide, &role.gameObject())),
        UnorderedElementsAre("prop"));

    // A cast from behind the role, through it, sees the role unless told otherwise.
    RaycastHit hit;
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f, 0.0f, -20.0f), Vector3(1.0f), Vector3(0.0f, 0.0f, 1.0f), hit));
    EXPECT_EQ(hit.gameObject()->name(), "role");
    // Named through the reach box: the same body.
    const GameObject& reach = role.transform().GetChild(0)->gameObject();
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f, 0.0f, -20.0f), Vector3(1.0f), Vector3(0.0f, 0.0f, 1.0f), hit,
                                 engine::PhysicsWorld::kUnlimited, engine::PhysicsWorld::kAllLayers,
                                 engine::QueryTriggerInteraction::Ignore, &reach));
    EXPECT_EQ(hit.gameObject()->name(), "prop");
    EXPECT_FLOAT_EQ(hit.distance, 36.0f);
}

TEST(TurnedColliders, TheReachBoxLiesAheadForEveryFacing) {
    struct Case {
        const char* facing;
        float yaw;
        const char* ahead;
    };
    const Case cases[] = {{"Up", 0.0f, "probeUp"},
                          {"Down", 180.0f, "probeDown"},
                          {"Left", -90.0f, "probeLeft"},
                          {"Right", 90.0f, "probeRight"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        PhysicsScene s;
        Role(s, "role", Vector3(100.0f, 0.0f, 50.0f), c.yaw);
        // Small solid probes 20 away on each side, just outside the role's box.
        const std::pair<const char*, Vector3> probes[] = {{"probeUp", Vector3(0.0f, 0.0f, 20.0f)},
                                                          {"probeDown", Vector3(0.0f, 0.0f, -20.0f)},
                                                          {"probeLeft", Vector3(-20.0f, 0.0f, 0.0f)},
                                                          {"probeRight", Vector3(20.0f, 0.0f, 0.0f)}};
        for (const auto& [name, offset] : probes)
            s.Box(name, Vector3(100.0f, 0.0f, 50.0f) + offset, Vector3(2.0f));
        s.FixedStep();
        const std::string ahead = c.ahead;
        EXPECT_THAT(s.Take(), UnorderedElementsAre("role.reach enter " + ahead, ahead + " enter role.reach"));
    }
}

TEST(TurnedColliders, ADoorLeafTakesItsColliderAlongWhenItTurns) {
    PhysicsScene s;
    // Hinge at the origin; the leaf reaches 10 along its local x.
    auto& leaf = s.Box("leaf", Vector3(0.0f), Vector3(10.0f, 16.0f, 1.0f), true);
    leaf.SetCenter(Vector3(5.0f, 0.0f, 0.0f));
    s.Box("closedSide", Vector3(8.0f, 0.0f, 0.0f), Vector3(1.0f));
    s.Box("openSide", Vector3(0.0f, 0.0f, -8.0f), Vector3(1.0f));
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("leaf enter closedSide", "closedSide enter leaf"));
    EXPECT_FLOAT_EQ(leaf.bounds().size().x, 10.0f);

    leaf.transform().SetLocalRotation(engine::Euler(0.0f, 90.0f, 0.0f));  // +x turns to -z
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("leaf exit closedSide", "closedSide exit leaf",
                                               "leaf enter openSide", "openSide enter leaf"));
    EXPECT_NEAR(leaf.bounds().size().z, 10.0f, 1e-4f);
    EXPECT_NEAR(leaf.bounds().size().x, 1.0f, 1e-4f);

    // A cast along x at z = -5 now meets the open leaf's side at x = -0.5.
    RaycastHit hit;
    leaf.isTrigger = false;
    s.harness.Step(0.0f);
    ASSERT_TRUE(
        Physics::BoxCast(Vector3(-20.0f, 0.0f, -5.0f), Vector3(0.25f), Vector3(1.0f, 0.0f, 0.0f), hit));
    EXPECT_EQ(hit.gameObject()->name(), "leaf");
    EXPECT_NEAR(hit.distance, 19.25f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

// Off the right angles the test is exact too, not the box around the turned box.
TEST(TurnedColliders, ABoxTurnedByAnEighthIsTestedExactly) {
    PhysicsScene s;
    auto& turned = s.Box("turned", Vector3(0.0f), Vector3(2.0f), true);
    turned.transform().SetRotation(engine::Euler(0.0f, 45.0f, 0.0f));
    // Inside the enclosing box (half width sqrt 2) near its corner, outside the turned box.
    auto& corner = s.Box("corner", Vector3(1.2f, 0.0f, 1.2f), Vector3(0.2f));
    s.FixedStep();
    EXPECT_THAT(s.Take(), IsEmpty());
    corner.transform().SetPosition(Vector3(1.2f, 0.0f, 0.0f));  // overlaps the turned corner at x = sqrt 2
    s.FixedStep();
    EXPECT_THAT(s.Take(), UnorderedElementsAre("turned enter corner", "corner enter turned"));

    turned.isTrigger = false;
    engine::Object::DestroyImmediate(corner.gameObject());
    s.harness.Step(0.0f);
    RaycastHit hit;
    // Along x the turned box's corner is met at x = -sqrt 2.
    ASSERT_TRUE(
        Physics::BoxCast(Vector3(-10.0f, 0.0f, 0.0f), Vector3(0.01f), Vector3(1.0f, 0.0f, 0.0f), hit));
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f) - 0.01f, 1e-4f);
    // Along the diagonal, just outside a face: the enclosing box's corner is crossed, the box missed.
    const Vector3 diagonal = engine::Normalize(Vector3(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(Physics::BoxCast(Vector3(-8.4f, 0.0f, -10.0f), Vector3(0.01f), diagonal, hit));
    EXPECT_TRUE(Physics::BoxCast(Vector3(-9.0f, 0.0f, -10.0f), Vector3(0.01f), diagonal, hit));
}

}  // namespace
