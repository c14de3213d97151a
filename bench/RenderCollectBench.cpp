// Cost of gathering a frame's drawing (RenderSystem::Collect) for a full
// match: 2,500 boxes, 8 trails and 20 particle systems of 100 live particles
// among 2,000 scene objects that draw nothing. One walk over the scene serves
// all three kinds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

class Idle : public engine::Component {
  public:
    void Update() override {}
};

void Populate() {
    for (int i = 0; i < 2500; ++i) {
        auto& go = engine::GameObject::Create("Box");
        go.AddComponent<engine::MeshRenderer>().size = {4.0f, 3.0f, 4.0f};
        go.transform().SetPosition(
            {static_cast<float>(i % 50) * 4.0f, 1.5f, static_cast<float>(i / 50) * 4.0f});
    }
    for (int i = 0; i < 8; ++i) {
        auto& go = engine::GameObject::Create("Trail");
        go.AddComponent<engine::TrailRenderer>();
    }
    std::vector<engine::Particle> live(100);
    for (int i = 0; i < 20; ++i) {
        auto& go = engine::GameObject::Create("Effect");
        auto& ps = go.AddComponent<engine::ParticleSystem>();
        ps.emissionRate = 0.0f;
        ps.SetParticles(live);
    }
    for (int i = 0; i < 2000; ++i) engine::GameObject::Create("o").AddComponent<Idle>();
}

void BM_CollectFullMatch(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    engine::RenderSystem::Install(h.engine());
    Populate();
    // The trails take a point in each of a few frames.
    for (int i = 0; i < 4; ++i) h.Step(0.1f);
    for (auto _ : state) {
        const engine::RenderFrame f = engine::RenderSystem::Collect();
        benchmark::DoNotOptimize(f.boxes.data());
    }
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_CollectFullMatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
