/*
 * Checks box casts and overlap queries against small scenes whose answers can be worked out by
 * hand, then against random scenes where a loop over all the colliders gives the expected answer.
 * A test places boxes through a PhysicsScene, calls the static Physics queries and compares the
 * collider's name and distance. New colliders and enabled or active changes are queried straight
 * away, but a moved or turned transform needs a harness step or Physics::SyncTransforms first. The
 * two random tests spell out the start rules of a cast in plain code, so a change to those rules
 * has to be made there as well.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/Physics.h"

using engine::Physics;
using engine::PhysicsWorld;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

const Vector3 kForward{0.0f, 0.0f, 1.0f};
// Half extents, so the cast box is 10 x 16 x 10 and its front face starts 5 ahead of the cast's
// centre. The expected distances below subtract that 5.
const Vector3 kHalf{5.0f, 8.0f, 5.0f};

// Turns a miss into a name, so a table can list hits and misses in one column. The found flag must
// be tested first: a miss leaves the hit without a collider to name.
std::string HitName(bool hit, const RaycastHit& h) {
    return hit ? h.gameObject()->name() : "nothing";
}

// "far" is created before "near", so taking the first collider instead of the closest would give
// 50 and fail. "aside" covers x 35 to 45, outside the swept x -5 to 5, though it is closer along
// z.
TEST(BoxCast, NearestHitWinsWithItsDistance) {
    PhysicsScene s;
    s.Box("far", Vector3(0.0f, 0.0f, 60.0f), Vector3(10.0f));
    s.Box("near", Vector3(0.0f, 0.0f, 30.0f), Vector3(10.0f));
    s.Box("aside", Vector3(40.0f, 0.0f, 10.0f), Vector3(10.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    // The box's front face (z = 5) meets the near face of "near" (z = 25).
    EXPECT_FLOAT_EQ(hit.distance, 20.0f);
    // The point lies on the struck box's face, not at the centre of the cast box, and the normal
    // points back against the cast.
    EXPECT_FLOAT_EQ(hit.point.z, 25.0f);
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
}

// The bound limits how far the cast box travels, not how far its centre is from the wall. The
// front face starts at z = 5 and the wall at z = 25, so 20 is the smallest bound that hits.
TEST(BoxCast, TheDistanceBoundIncludesItsEnd) {
    struct Case {
        const char* what;
        float maxDistance;
        bool hits;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"unlimited by default", PhysicsWorld::kUnlimited, true},
        {"a hit at exactly the bound counts", 20.0f, true},
        {"just short of it", 19.99f, false},
        {"an infinite bound is unlimited", inf, true},
        {"minus infinity", -inf, false},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
        {"zero", 0.0f, false},
    };
    PhysicsScene s;
    s.Box("wall", Vector3(0.0f, 0.0f, 30.0f), Vector3(10.0f));  // met after 20
    // A box 10 wide turned by 45 degrees reaches 5 * sqrt 2 from its centre, so its centre is set
    // that far behind z = 25. At x = 100 it stays clear of the casts made from the origin.
    auto& turned = s.Box("turned", Vector3(100.0f, 0.0f, 25.0f + 5.0f * std::sqrt(2.0f)), Vector3(10.0f));
    turned.transform().SetRotation(engine::Euler(0.0f, 45.0f, 0.0f));  // its near edge at z = 25
    // The turn came after the box was created, so a frame has to pass before queries see it.
    s.harness.Step(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit, c.maxDistance);
        EXPECT_EQ(found, c.hits);
        if (found) {
            EXPECT_FLOAT_EQ(hit.distance, 20.0f);
        } else {
            EXPECT_EQ(hit.collider, nullptr) << "a miss clears the hit";
        }
    }
    // A turned box takes the same bound (its edge is met after 20, give or take rounding).
    RaycastHit hit;
    // The bound is a little over 20 because the turned edge is computed through a rotation and may
    // land just past z = 25.
    EXPECT_TRUE(Physics::BoxCast(Vector3(100.0f, 0.0f, 0.0f), kHalf, kForward, hit, 20.001f));
    EXPECT_NEAR(hit.distance, 20.0f, 1e-3f);
    EXPECT_FALSE(Physics::BoxCast(Vector3(100.0f, 0.0f, 0.0f), kHalf, kForward, hit, 19.99f));
}

TEST(BoxCast, AnUnlimitedCastThatMissesEverythingHitsNothing) {
    PhysicsScene s;
    // Both boxes share the tree's one leaf, so the cast tests each and misses both.
    s.Box("left", Vector3(-10.0f, 0.0f, -10.0f), Vector3(1.0f));
    s.Box("right", Vector3(10.0f, 0.0f, 10.0f), Vector3(1.0f));
    RaycastHit hit;
    // The sweep along x covers z -0.5 to 0.5, while the boxes lie around z = -10 and z = 10. Set
    // at opposite corners, they have a common enclosing box that the path does cross.
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), Vector3(0.5f), Vector3(1.0f, 0.0f, 0.0f), hit));
    EXPECT_EQ(hit.collider, nullptr);
}

// A box that contains the cast's centre is skipped. The role covers z -5 to 5 and the cast starts
// at z = -3, so its front face is at z = 2 and "other", whose near face is at z = 35, is met after
// 33.
TEST(BoxCast, TheCasterInsideItsOwnBoxDoesNotHitItself) {
    PhysicsScene s;
    // A role's box with the cast starting at its back origin, inside it.
    s.Box("role", Vector3(0.0f, 8.0f, 0.0f), Vector3(10.0f, 16.0f, 10.0f), false, "ActorLayer");
    s.Box("other", Vector3(0.0f, 8.0f, 40.0f), Vector3(10.0f, 16.0f, 10.0f), false, "ActorLayer");
    RaycastHit hit;
    const std::uint32_t actors = engine::LayerMask::GetMask("ActorLayer");
    ASSERT_TRUE(
        Physics::BoxCast(Vector3(0.0f, 8.0f, -3.0f), kHalf, kForward, hit, PhysicsWorld::kUnlimited, actors));
    EXPECT_EQ(hit.gameObject()->name(), "other");
    EXPECT_FLOAT_EQ(hit.distance, 33.0f);
}

// Here the cast's centre is outside the wall and only its extents reach in. The nearest wall point
// is (0, 0, 3) from the centre, and its dot product with the direction decides: 3 for towards and
// slanting is a hit at distance 0, while 0 for along and -3 for away are misses.
TEST(BoxCast, ABoxOverlappingAtTheStartIsHitOnlyWhenCastTowards) {
    struct Case {
        const char* what;
        Vector3 direction;
        const char* expected;
    };
    // The wall's near face is 3 units ahead: the cast box already overlaps it.
    const Case cases[] = {
        {"towards", kForward, "wall"},
        {"away", -kForward, "nothing"},
        {"along it", Vector3(1.0f, 0.0f, 0.0f), "nothing"},
        {"slanting towards", Vector3(1.0f, 0.0f, 1.0f), "wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        s.Box("wall", Vector3(0.0f, 0.0f, 13.0f), Vector3(100.0f, 100.0f, 20.0f), false, "Static");
        RaycastHit hit;
        const bool found = Physics::BoxCast(Vector3(0.0f), kHalf, c.direction, hit);
        EXPECT_EQ(HitName(found, hit), c.expected);
        if (found) {
            EXPECT_FLOAT_EQ(hit.distance, 0.0f);
        }
    }
}

// The three boxes stand in a row on the cast's path, so the filters alone decide the result. With
// "Static" the trigger zone is closest, and ignoring triggers lets the cast go on through it to
// the wall. No collider here is on "UI".
TEST(BoxCast, OneLayerMaskAndTriggers) {
    PhysicsScene s;
    s.Box("zone", Vector3(0.0f, 0.0f, 10.0f), Vector3(10.0f), true, "Static");
    s.Box("actor", Vector3(0.0f, 0.0f, 20.0f), Vector3(10.0f), false, "ActorLayer");
    s.Box("wall", Vector3(0.0f, 0.0f, 30.0f), Vector3(10.0f), false, "Static");
    struct Case {
        const char* layer;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    const Case cases[] = {
        {"Static", QueryTriggerInteraction::Ignore, "wall"},
        {"Static", QueryTriggerInteraction::Collide, "zone"},
        {"ActorLayer", QueryTriggerInteraction::Ignore, "actor"},
        {"UI", QueryTriggerInteraction::Ignore, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        RaycastHit hit;
        const bool found =
            Physics::BoxCast(Vector3(0.0f, 0.0f, -20.0f), Vector3(1.0f), kForward, hit,
                             PhysicsWorld::kUnlimited, engine::LayerMask::GetMask(c.layer), c.triggers);
        EXPECT_EQ(HitName(found, hit), c.expected);
    }
}

// Both near faces are at z = 19 and both boxes lie within the swept x -5 to 5, so both are met
// after 14. Creation order breaks the tie and keeps results repeatable.
TEST(BoxCast, EqualDistancesGoToTheColliderCreatedFirst) {
    PhysicsScene s;
    s.Box("first", Vector3(-2.0f, 0.0f, 20.0f), Vector3(2.0f));
    s.Box("second", Vector3(2.0f, 0.0f, 20.0f), Vector3(2.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f), Vector3(5.0f), kForward, hit));
    EXPECT_EQ(hit.gameObject()->name(), "first");
}

// With valid arguments this wall is hit after 10, so a miss here comes from the bad argument and
// not from the layout.
TEST(BoxCast, BadInputFindsNothing) {
    PhysicsScene s;
    s.Box("wall", Vector3(0.0f, 0.0f, 20.0f), Vector3(10.0f));
    RaycastHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), kHalf, Vector3(0.0f), hit)) << "zero direction";
    EXPECT_FALSE(Physics::BoxCast(Vector3(nan), kHalf, kForward, hit)) << "NaN centre";
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit, -1.0f)) << "negative distance";
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), Vector3(nan), kForward, hit)) << "NaN half extents";
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), kHalf, Vector3(nan, 0.0f, 1.0f), hit)) << "NaN direction";
}

TEST(OverlapBox, ListsTheBoxesThatOverlapInCreationOrder) {
    PhysicsScene s;
    s.Box("touching", Vector3(6.0f, 0.0f, 0.0f), Vector3(2.0f));  // face at x = 5 meets the query's
    s.Box("zone", Vector3(0.0f), Vector3(30.0f), true);
    s.Box("wall", Vector3(4.0f, 0.0f, 0.0f), Vector3(2.0f), false, "Static");
    s.Box("prop", Vector3(-4.0f, 0.0f, 0.0f), Vector3(2.0f));
    // Half width 0.9 turned by 45 degrees reaches 1.27 along x and z, so the enclosing box starts
    // at 4.63 and covers the query's corner at (5, 5). That corner is 1.27 from the centre along
    // the diagonal, but the turned face is only 0.9 away, so the box itself stays clear.
    auto& turned = s.Box("turnedAway", Vector3(5.9f, 0.0f, 5.9f), Vector3(1.8f));
    turned.transform().SetRotation(
        engine::Euler(0.0f, 45.0f, 0.0f));  // its box reaches the corner, it does not
    // Lets the world take up the turn; without it the query could still see the box unturned.
    s.harness.Step(0.0f);
    auto names = [](const std::vector<engine::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    const Vector3 half(5.0f, 8.0f, 5.0f);
    EXPECT_EQ(names(Physics::OverlapBox(Vector3(0.0f), half)),
              (std::vector<std::string>{"zone", "wall", "prop"}));
    EXPECT_EQ(names(Physics::OverlapBox(Vector3(0.0f), half, PhysicsWorld::kAllLayers,
                                        QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"wall", "prop"}));
    EXPECT_EQ(names(Physics::OverlapBox(Vector3(0.0f), half, engine::LayerMask::GetMask("Static"))),
              (std::vector<std::string>{"wall"}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Physics::OverlapBox(Vector3(nan), half).empty());
    EXPECT_TRUE(Physics::OverlapBox(Vector3(0.0f), Vector3(nan)).empty());
    // Moved with no step in between: seen after a sync.
    turned.transform().SetPosition(Vector3(4.0f, 0.0f, 4.0f));
    Physics::SyncTransforms();
    // The "Default" mask drops the wall, ignoring triggers drops the zone, and "touching" still
    // only meets the query's face. What remains is listed in creation order.
    EXPECT_EQ(names(Physics::OverlapBox(Vector3(0.0f), half, engine::LayerMask::GetMask("Default"),
                                        QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"prop", "turnedAway"}));
}

// The first cast runs with no step or sync after the wall is created. The two moves after it cover
// the two ways a new position reaches queries: an explicit sync, and a frame too short for a fixed
// step. The wall's near face is 5 before its centre, so the distance is its z less 10.
TEST(BoxCast, SeesNewCollidersAtOnceAndMovesFromTheNextFrameOrASync) {
    PhysicsScene s;
    RaycastHit hit;
    auto& wall = s.Box("wall", Vector3(0.0f, 0.0f, 20.0f), Vector3(10.0f));
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit)) << "a collider made this frame";
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);

    wall.transform().SetPosition(Vector3(0.0f, 0.0f, 40.0f));
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
    EXPECT_FLOAT_EQ(hit.distance, 30.0f);

    wall.transform().SetPosition(Vector3(0.0f, 0.0f, 60.0f));
    s.harness.Step(0.001f);  // a frame without a fixed step
    ASSERT_TRUE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
    EXPECT_FLOAT_EQ(hit.distance, 50.0f);
}

// Disabling the collider and deactivating its object both take effect on the next query, with no
// step or sync in between, and so does undoing them.
TEST(BoxCast, DisabledAndInactiveCollidersAreNotHit) {
    PhysicsScene s;
    auto& wall = s.Box("wall", Vector3(0.0f, 0.0f, 20.0f), Vector3(10.0f));
    RaycastHit hit;
    wall.SetEnabled(false);
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
    wall.SetEnabled(true);
    wall.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
    wall.gameObject().SetActive(true);
    EXPECT_TRUE(Physics::BoxCast(Vector3(0.0f), kHalf, kForward, hit));
}

}  // namespace

namespace {

// The tree walk must find what checking every collider finds, including
// the start-inside and start-overlap rules.
TEST(BoxCast, MatchesCheckingEveryCollider) {
    PhysicsScene s;
    // A fixed seed keeps the scene and the casts the same from run to run, so a failing cast
    // number can be looked up again.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-200.0f, 200.0f);
    std::uniform_real_distribution<float> size(2.0f, 20.0f);
    std::vector<engine::BoxCollider*> all;
    for (int i = 0; i < 500; ++i) {
        // The boxes span y -8 to 8 and the casts below, centred at y = 8, span 0 to 16, so height
        // never rules a box out and the search is about x and z.
        all.push_back(&s.Box("b", Vector3(pos(rng), 0.0f, pos(rng)), Vector3(size(rng), 16.0f, size(rng))));
    }
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    for (int c = 0; c < 300; ++c) {
        const float a = angle(rng);
        const Vector3 origin(pos(rng), 8.0f, pos(rng));
        // Sine and cosine give a direction of length 1, so the entry times below are distances.
        const Vector3 dir(std::sin(a), 0.0f, std::cos(a));
        float best = std::numeric_limits<float>::infinity();
        engine::Collider* want = nullptr;
        for (engine::BoxCollider* b : all) {
            const engine::Bounds box = b->bounds();
            // The start-inside rule: a box around the cast's centre is no hit, whichever way the
            // cast goes.
            if (box.Contains(origin)) continue;
            // Growing the target by the cast's half extents reduces the sweep to a ray from the
            // centre. A face at z = 25 grown by 5 is met at 20, just where the cast box's front
            // face would touch it.
            const engine::Bounds grown = box.Expanded(kHalf);
            float t = 0.0f;
            if (grown.Contains(origin)) {
                // The start-overlap rule: the centre is in the grown box but not in the box
                // itself, so it counts at distance 0, and only when the cast heads towards the
                // nearest point.
                if (engine::Dot(dir, box.ClosestPoint(origin) - origin) <= 0.0f) continue;
            } else {
                t = engine::AabbTree::RayEntry(origin, Vector3(1.0f) / dir, grown.min(), grown.max());
                if (t < 0.0f || t == engine::AabbTree::kInfinity) continue;
            }
            // A strict comparison leaves a tie with the box created first, as the query does.
            if (t < best) {
                best = t;
                want = b;
            }
        }
        RaycastHit hit;
        const bool found = Physics::BoxCast(origin, kHalf, dir, hit);
        ASSERT_EQ(found, want != nullptr) << "cast " << c;
        if (found) {
            EXPECT_EQ(hit.collider, want) << "cast " << c;
            EXPECT_FLOAT_EQ(hit.distance, best) << "cast " << c;
        }
    }
}

// Casts among boxes turned by any angle find what checking every box finds.
TEST(BoxCast, AmongTurnedBoxesMatchesCheckingEveryCollider) {
    PhysicsScene s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-200.0f, 200.0f);
    std::uniform_real_distribution<float> size(2.0f, 20.0f);
    std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
    std::vector<engine::BoxCollider*> all;
    for (int i = 0; i < 500; ++i) {
        auto& b = s.Box("b", Vector3(pos(rng), 0.0f, pos(rng)), Vector3(size(rng), 16.0f, size(rng)));
        b.transform().SetRotation(engine::Euler(0.0f, yaw(rng), 0.0f));
        all.push_back(&b);
    }
    // The boxes were turned after creation, so the world needs this frame before its queries match
    // the world boxes used below.
    s.harness.Step(0.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    // Counts casts that hit, as a scene where they all missed would pass without comparing a
    // collider or distance.
    int hits = 0;
    for (int c = 0; c < 300; ++c) {
        const float a = angle(rng);
        const Vector3 origin(pos(rng), 8.0f, pos(rng));
        const Vector3 dir(std::sin(a), 0.0f, std::cos(a));
        float best = std::numeric_limits<float>::infinity();
        engine::Collider* want = nullptr;
        for (engine::BoxCollider* b : all) {
            const engine::OrientedBox box = b->worldBox();
            if (box.Contains(origin)) continue;
            // The sweep against the turned box itself gives infinity for a miss. An entry at or
            // below zero means the two overlap at the start, so the same direction rule applies
            // and the distance is set to 0.
            float t = box.SweepEntry(origin, kHalf, dir, nullptr);
            if (t == std::numeric_limits<float>::infinity()) continue;
            if (t <= 0.0f) {
                if (engine::Dot(dir, box.ClosestPoint(origin) - origin) <= 0.0f) continue;
                t = 0.0f;
            }
            if (t < best) {
                best = t;
                want = b;
            }
        }
        RaycastHit hit;
        const bool found = Physics::BoxCast(origin, kHalf, dir, hit);
        ASSERT_EQ(found, want != nullptr) << "cast " << c;
        if (found) {
            ++hits;
            EXPECT_EQ(hit.collider, want) << "cast " << c;
            EXPECT_FLOAT_EQ(hit.distance, best) << "cast " << c;
        }
    }
    EXPECT_GT(hits, 100) << "the scene must give the casts something to hit";
}

}  // namespace
