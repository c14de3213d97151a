// Cost of the engine's frame loop and of template copies.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"

namespace {

class Idle : public engine::Component {
  public:
    void Update() override {}
    void LateUpdate() override {}
};

class IdleToo : public engine::Component {
  public:
    int value = 0;
    void Update() override {}
    void LateUpdate() override {}
};

constexpr int kObjects = 10000;
constexpr int kComponentsPerObject = 2;

// One frame with 10,000 active objects of two components each. The frame has
// no fixed step (dt 0), so every component gets one Update and one LateUpdate.
void BM_Frame10kObjects(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    for (int i = 0; i < kObjects; ++i) {
        auto& go = engine::GameObject::Create("o");
        go.AddComponent<Idle>();
        go.AddComponent<IdleToo>();
    }
    h.Step(0.0f);  // Start
    for (auto _ : state) h.Step(0.0f);
    // items/s here is component updates (Update + LateUpdate) per second.
    state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMicrosecond);

// Creating 1,000 objects from a template (root, one child, two components with
// fields) and destroying them again at the end of a frame.
void BM_CreateDestroy1000FromTemplate(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::ComponentRegistry::Register<Idle>("Idle");
    engine::ComponentRegistry::Register<IdleToo>(
        "IdleToo", [](engine::FieldBinder<IdleToo>& b) { b.Field("value", &IdleToo::value); });
    auto tmpl = engine::Template::Parse(R"({"name": "Prop", "tag": "Prop", "scale": [2, 2, 2],
        "components": [{"type": "Idle"}, {"type": "IdleToo", "value": 3}],
        "children": [{"name": "Body", "position": [0, 1, 0]}]})",
                                        "Prop");
    engine::TestHarness h;
    std::vector<engine::GameObject*> made;
    made.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) made.push_back(engine::GameObject::Instantiate(*tmpl));
        for (engine::GameObject* go : made) engine::GameObject::Destroy(go);
        h.Step(0.0f);
        made.clear();
    }
    // items/s here is objects created and destroyed per second; Time is per 1,000.
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_CreateDestroy1000FromTemplate)->Unit(benchmark::kMicrosecond);

// 2,000 repeating 0.1 s timers (what many map props run) through one frame
// of 0.25 s and one of 1 s: each frame catches up every timer's calls. The
// third figure 1 gives each timer a first delay of its own (props made over
// many frames), so no two are due at the same time.
void BM_RepeatingTimers(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    const int count = static_cast<int>(state.range(0));
    const auto frame = static_cast<float>(state.range(1)) / 1000.0f;
    long calls = 0;
    for (int i = 0; i < count; ++i) {
        auto& c = engine::GameObject::Create("t").AddComponent<Idle>();
        const float first = state.range(2) != 0 ? 0.1f + 0.00003f * static_cast<float>(i) : 0.1f;
        c.InvokeRepeating("Tick", first, 0.1f, [&calls] { ++calls; });
    }
    h.Step(0.0f);
    for (auto _ : state) h.Step(frame);
    benchmark::DoNotOptimize(calls);
    // items/s here is timer calls per second.
    state.SetItemsProcessed(calls);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_RepeatingTimers)
    ->Args({1000, 250, 0})
    ->Args({1000, 1000, 0})
    ->Args({2000, 1000, 0})
    ->Args({2000, 1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
