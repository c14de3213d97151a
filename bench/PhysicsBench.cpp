// One fixed step with 1,000 moving trigger boxes among 2,000 static boxes,
// and 1,000 box casts against 2,000 boxes; each also with turned boxes (any
// angle about the vertical axis, the costly case).
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace {

using engine::Vector3;

constexpr float kArena = 1000.0f;  // a square map, 1000 units wide

// A world of 2,000 static boxes, to which AddMovers adds moving triggers. Member order matters:
// world is bound through harness.engine(), so harness must be declared before it, and the
// constructor body already draws from rng and yaw.
struct Arena {
    explicit Arena(bool turned = false) : world(engine::PhysicsWorld::Install(harness.engine())) {
        engine::Log::SetConsole(false);
        std::uniform_real_distribution<float> pos(-kArena * 0.5f, kArena * 0.5f);
        std::uniform_real_distribution<float> size(2.0f, 20.0f);
        for (int i = 0; i < 2000; ++i) {
            auto& go = engine::GameObject::Create("static");
            go.SetLayer(engine::LayerMask::NameToLayer("Static"));
            go.transform().SetPosition(Vector3(pos(rng), 0.0f, pos(rng)));
            // The extra draw shifts the random sequence, so a turned arena also differs from the
            // straight one in the sizes and positions that follow.
            if (turned) go.transform().SetRotation(engine::Euler(0.0f, yaw(rng), 0.0f));
            go.AddComponent<engine::BoxCollider>().SetSize(Vector3(size(rng), 16.0f, size(rng)));
        }
    }

    void AddMovers(int n) {
        std::uniform_real_distribution<float> pos(-kArena * 0.5f, kArena * 0.5f);
        for (int i = 0; i < n; ++i) {
            auto& go = engine::GameObject::Create("mover");
            go.transform().SetPosition(Vector3(pos(rng), 0.0f, pos(rng)));
            auto& box = go.AddComponent<engine::BoxCollider>();
            box.SetSize(Vector3(10.0f, 16.0f, 10.0f));
            box.isTrigger = true;
            // Bare pointers, good only while the movers' game objects live; FixedStep uses them to
            // move the boxes without a search.
            movers.push_back(&go.transform());
        }
    }

    // The fixed seed repeats the same layout on every run of a build, so results can be compared.
    std::mt19937 rng{42};
    std::uniform_real_distribution<float> yaw{0.0f, 360.0f};
    engine::TestHarness harness;
    engine::PhysicsWorld& world;
    std::vector<engine::Transform*> movers;
};

// Here `turned` applies to the movers alone; the static boxes stay straight in both variants.
void FixedStep(benchmark::State& state, bool turned) {
    Arena arena;
    arena.AddMovers(1000);
    // One step outside the timing, so that the first sight of all 3,000 boxes does not count as a
    // normal step.
    arena.world.Simulate();
    std::uniform_real_distribution<float> step(-2.0f, 2.0f);
    for (auto _ : state) {
        // Moving the boxes is preparation; only Simulate is timed.
        state.PauseTiming();
        for (engine::Transform* t : arena.movers) {
            t->SetPosition(t->position() + Vector3(step(arena.rng), 0.0f, step(arena.rng)));
            if (turned) t->SetRotation(engine::Euler(0.0f, arena.yaw(arena.rng), 0.0f));
        }
        state.ResumeTiming();
        arena.world.Simulate();
    }
    // The pairs after the last step, not a mean over the run.
    state.counters["pairs"] = static_cast<double>(arena.world.pairCount());
}

void BM_FixedStep1000MovingTriggersAmong2000Static(benchmark::State& state) {
    FixedStep(state, false);
}
BENCHMARK(BM_FixedStep1000MovingTriggersAmong2000Static)->Unit(benchmark::kMicrosecond);

void BM_FixedStep1000MovingTurnedTriggersAmong2000Static(benchmark::State& state) {
    FixedStep(state, true);
}
BENCHMARK(BM_FixedStep1000MovingTurnedTriggersAmong2000Static)->Unit(benchmark::kMicrosecond);

// All 1,000 casts are drawn before the loop, so each iteration repeats the same set and no random
// numbers or sines are timed.
void Casts(benchmark::State& state, bool turned) {
    Arena arena(turned);
    // No step is simulated in this benchmark, so the placed boxes are brought into the world by
    // this call before the first cast.
    arena.world.SyncTransforms();
    std::uniform_real_distribution<float> pos(-kArena * 0.5f, kArena * 0.5f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    struct Cast {
        Vector3 origin;
        Vector3 direction;
    };
    std::vector<Cast> casts;
    for (int i = 0; i < 1000; ++i) {
        // An angle over the full circle, 0 to 2 pi. Sine and cosine make it a level direction of
        // length 1: angle 0 gives (0, 0, 1).
        const float a = angle(arena.rng);
        casts.push_back(
            {Vector3(pos(arena.rng), 8.0f, pos(arena.rng)), Vector3(std::sin(a), 0.0f, std::cos(a))});
    }
    const std::uint32_t mask = engine::LayerMask::GetMask("Static");
    int hits = 0;
    // Clears the count just before the loop. It then grows over all iterations, which is why
    // "tests" is divided by iterations times casts.
    arena.world.ResetBroadPhaseTests();
    for (auto _ : state) {
        // Starts again in each iteration, so "hits" is out of 1,000 however long the benchmark
        // runs.
        hits = 0;
        for (const Cast& c : casts) {
            engine::RaycastHit hit;
            hits += arena.world.BoxCast(c.origin, Vector3(5.0f, 8.0f, 5.0f), c.direction, hit,
                                        engine::PhysicsWorld::kUnlimited, mask)
                        ? 1
                        : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = hits;
    // Boxes and nodes tested per cast: the work the tree leaves.
    state.counters["tests"] = static_cast<double>(arena.world.broadPhaseTests()) /
                              (static_cast<double>(state.iterations()) * static_cast<double>(casts.size()));
}

void BM_1000BoxCastsAgainst2000Boxes(benchmark::State& state) {
    Casts(state, false);
}
BENCHMARK(BM_1000BoxCastsAgainst2000Boxes)->Unit(benchmark::kMicrosecond);

void BM_1000BoxCastsAgainst2000TurnedBoxes(benchmark::State& state) {
    Casts(state, true);
}
BENCHMARK(BM_1000BoxCastsAgainst2000TurnedBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
