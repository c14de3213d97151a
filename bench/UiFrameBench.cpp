// Cost of the interface module in a frame: a menu of two canvases with 120
// widgets, one event system, among 2,000 other scene objects that the
// interface has nothing to do with.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/core/TestHarness.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiObject.h"

namespace {

constexpr int kSceneObjects = 2000;
constexpr int kRows = 30;

class Idle : public engine::Component {
  public:
    void Update() override {}
};

void MakeMenu(const std::string& name, int order, int rows) {
    engine::GameObject& root = engine::CreateUiObject(name);
    root.AddComponent<engine::Canvas>().SetSortingOrder(order);
    for (int i = 0; i < rows; ++i) {
        engine::GameObject& row = engine::CreateUiObject("Row" + std::to_string(i), &root.transform());
        auto& rt = *row.GetComponent<engine::RectTransform>();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({0.0f, 0.0f});
        rt.SetPivot({0.0f, 0.0f});
        rt.SetSizeDelta({300.0f, 20.0f});
        rt.SetAnchoredPosition({10.0f + 400.0f * static_cast<float>(order), 22.0f * static_cast<float>(i)});
        row.AddComponent<engine::Image>();
        row.AddComponent<engine::Button>();
        engine::CreateUiObject("Label", &row.transform()).AddComponent<engine::Text>().SetText("row");
    }
}

void Populate() {
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    MakeMenu("Menu", 0, kRows);
    MakeMenu("Popup", 1, kRows);
    for (int i = 0; i < kSceneObjects; ++i) engine::GameObject::Create("o").AddComponent<Idle>();
}

// A frame without input: layout before the events and before drawing.
void BM_UiFrameIdle(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    engine::UiModule::Install(h.engine());
    Populate();
    h.Step(0.0f);
    for (auto _ : state) h.Step(0.0f);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_UiFrameIdle)->Unit(benchmark::kMicrosecond);

// A frame with a tap on the menu: a raycast at the press and one at the release.
void BM_UiFrameTap(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::TestHarness h;
    engine::InputSystem& input = engine::InputSystem::Of(h.engine());
    engine::UiModule::Install(h.engine());
    Populate();
    h.Step(0.0f);
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 300.0f ? 0.0f : x + 1.0f;
        input.PushPointerDown({x, 100.0f});
        input.PushPointerUp({x, 100.0f});
        h.Step(0.0f);
    }
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_UiFrameTap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
