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

}  // namespace

BENCHMARK_MAIN();
