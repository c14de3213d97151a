/*
 * Checks the AABB tree, and the physics world's pair finding built on such a search, against plain
 * loops over all boxes. The tree tests call Build, Query and Cast directly, while the world tests
 * fill a PhysicsScene with triggers, run Simulate and compare pairCount with a count made here.
 * One test also caps the number of broad-phase tests in a step, since a search that fell back to
 * all pairs would still give right answers.
 */
#include <random>

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/AabbTree.h"

using engine::Bounds;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

// Spreads boxes over x and z from -500 to 500 but scales y down to -25 to 25, so they lie in a
// shallow layer and overlap often enough to test. Edges of 0.5 to 30 are halved before they go
// into the bounds. The same count and seed give the same boxes.
std::vector<Bounds> RandomBoxes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-500.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.5f, 30.0f);
    std::vector<Bounds> out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(
            {Vector3(pos(rng), pos(rng) * 0.05f, pos(rng)), Vector3(size(rng), size(rng), size(rng)) * 0.5f});
    }
    return out;
}

TEST(AabbTree, QueryFindsExactlyWhatAllPairsFinds) {
    const auto boxes = RandomBoxes(1500, 7);
    engine::AabbTree tree;
    tree.Build(boxes);
    // Every 37th box serves as a query, which makes 41 queries over the 1500 boxes. The queried
    // box is in the tree too, so it turns up in both lists.
    for (std::size_t q = 0; q < boxes.size(); q += 37) {
        std::vector<std::int32_t> got;
        tree.Query(boxes[q], [&](std::int32_t i) { got.push_back(i); });
        // The tree reports indices in the order of its walk, while the loop below collects them
        // ascending, so they are sorted before comparing.
        std::sort(got.begin(), got.end());
        std::vector<std::int32_t> want;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].Intersects(boxes[q])) want.push_back(static_cast<std::int32_t>(i));
        }
        EXPECT_EQ(got, want) << "query " << q;
    }
}

TEST(AabbTree, CastFindsTheSameNearestBoxAsAllPairs) {
    const auto boxes = RandomBoxes(1500, 11);
    engine::AabbTree tree;
    tree.Build(boxes);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Vector3 half(2.0f, 3.0f, 2.0f);
    // Casts along an axis or flat on the ground run parallel to some slabs,
    // which the node test takes its own way; one starts on a box's top face.
    struct Kind {
        const char* what;
        float y;  // share of the random direction's height kept
        bool onAnAxis;
        bool onAFace;
    };
    const Kind kinds[] = {{"any", 0.1f, false, false},
                          {"flat", 0.0f, false, false},
                          {"along x or z", 0.0f, true, false},
                          {"flat from a face", 0.0f, false, true}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        for (int c = 0; c < 50; ++c) {
            Vector3 origin(unit(rng) * 600.0f, 0.0f, unit(rng) * 600.0f);
            // Puts the cast box's underside level with the top of box c. The centre then lies
            // exactly on the top plane of that box once grown, and the cast is flat, so rounding
            // or a 0 * infinity in the slab test would show here.
            if (kind.onAFace) origin.y = boxes[static_cast<std::size_t>(c)].max().y + half.y;
            Vector3 dir = engine::Normalize(Vector3(unit(rng), unit(rng) * kind.y, unit(rng)));
            // Even casts run along x, +x for c = 0 and -x for c = 2, and odd ones along -z, so two
            // components of the direction are exactly zero.
            if (kind.onAnAxis)
                dir =
                    c % 2 == 0 ? Vector3(c % 4 == 0 ? 1.0f : -1.0f, 0.0f, 0.0f) : Vector3(0.0f, 0.0f, -1.0f);
            // A zero component gives an infinite inverse, and a negative zero gives minus
            // infinity; the ray test has to cope with both.
            const Vector3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
            // Maps a miss, which is negative, to kInfinity so that it can never win the minimum.
            // The tree's callback and the full loop share this function, so the results must be
            // equal to the bit, and a difference means the walk skipped a box it needed.
            const auto entry = [&](std::int32_t i) {
                const Bounds g = boxes[static_cast<std::size_t>(i)].Expanded(half);
                const float t = engine::AabbTree::RayEntry(origin, inv, g.min(), g.max());
                return t >= 0.0f ? t : engine::AabbTree::kInfinity;
            };
            const float got = tree.Cast(origin, dir, half, engine::AabbTree::kInfinity,
                                        [&](std::int32_t i, float) { return entry(i); });
            float want = engine::AabbTree::kInfinity;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                want = std::min(want, entry(static_cast<std::int32_t>(i)));
            EXPECT_EQ(got, want) << "cast " << c;
        }
    }
}

// A thousand moving triggers must not cost all-pairs work.
TEST(PhysicsWorld, AStepAmongAThousandTriggersStaysFarFromAllPairs) {
    PhysicsScene s;
    const auto boxes = RandomBoxes(1000, 5);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        s.Box("t" + std::to_string(i), boxes[i].center, boxes[i].size(), true);
    }
    // Clears the counter after the scene is filled, so the limit applies to the one Simulate call.
    s.world.ResetBroadPhaseTests();
    s.world.Simulate();
    EXPECT_LT(s.world.broadPhaseTests(), 100000u) << "all pairs would be about 500,000";

    // And the pairs it finds are the true ones.
    std::size_t want = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starting at i + 1 counts a pair once and leaves out a box paired with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) want += boxes[i].Intersects(boxes[j]) ? 1 : 0;
    }
    EXPECT_EQ(s.world.pairCount(), want);
}

// Between rebuilds the tree is only refitted; pairs must stay exact as
// things wander (and turn) far from where the tree was built.
TEST(PhysicsWorld, PairsStayExactAcrossRefitsAndRebuilds) {
    for (bool turning : {false, true}) {
        SCOPED_TRACE(turning ? "turning" : "unturned");
        PhysicsScene s;
        std::vector<engine::BoxCollider*> boxes;
        for (const Bounds& b : RandomBoxes(300, 9)) boxes.push_back(&s.Box("b", b.center, b.size(), true));
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> jump(-40.0f, 40.0f);
        std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
        for (int step = 0; step < 40; ++step) {
            for (engine::BoxCollider* b : boxes) {
                // Moves add up over the 40 steps, up to 40 along x and z in each, so boxes drift
                // well away from their first neighbours. The yaw is drawn afresh instead of added.
                b->transform().SetPosition(b->transform().position() + Vector3(jump(rng), 0.0f, jump(rng)));
                if (turning) b->transform().SetRotation(engine::Euler(0.0f, yaw(rng), 0.0f));
            }
            s.world.Simulate();
            std::size_t want = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                // Compares the turned boxes themselves, so a pair whose enclosing boxes overlap
                // while the boxes do not must be left out of the world's count.
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    want += boxes[i]->worldBox().Intersects(boxes[j]->worldBox());
            }
            ASSERT_EQ(s.world.pairCount(), want) << "step " << step;
        }
    }
}

}  // namespace
