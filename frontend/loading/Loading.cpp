/*
 * Start runs one coroutine that stops the music, begins the load with activation held back, and
 * moves the bar a little each frame. The new scene is let in when the bar is full, not when
 * loading ends.
 */
#include "frontend/loading/Loading.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "frontend/sound/SoundManager.h"

void Loading::Start() {
    StartCoroutine(LoadRoutine());
}

float Loading::SliderValue() const {
    return slider ? slider->value() : fallbackValue_;
}

void Loading::SetSliderValue(float v) {
    // This copy lets the routine finish in a layout without a slider.
    fallbackValue_ = std::min(v, 1.0f);
    if (slider) slider->SetValue(v);
}

Loading::SceneLoad Loading::EngineLoad(const std::string& name) {
    const std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(name);
    if (op->failed()) {
        SceneLoad none;
        none.failed = true;
        return none;
    }
    op->allowSceneActivation = false;
    // Both functions share ownership of the operation, keeping it alive as long as the SceneLoad.
    return {.progress = [op] { return op->progress(); },
            .allowActivation = [op] { op->allowSceneActivation = true; }};
}

engine::Routine Loading::LoadRoutine() {
    if (NextSceneName.empty()) {
        engine::Log::Error("loading next scene is null");
        co_return;
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBg();
    const SceneLoad load = BeginLoad ? BeginLoad(NextSceneName) : EngineLoad(NextSceneName);
    if (load.failed) {
        // A room naming no scene would otherwise hold the player here for ever unnoticed.
        engine::Log::Error("loading scene failed: " + NextSceneName);
        co_return;
    }
    while (true) {
        const float p = load.progress();
        const float v = SliderValue();
        // With progress at 0.5 the bar climbs by frame time to about 0.5 and waits. From 0.9,
        // where held-back loading stops, it runs on to 1.
        if (p >= 0.9f || v < p) SetSliderValue(v + engine::Time::deltaTime());
        if (SliderValue() >= 1.0f) {
            load.allowActivation();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void Loading::RegisterType() {
    engine::ComponentRegistry::Register<Loading>(
        "Loading", [](engine::FieldBinder<Loading>& b) { b.Field("slider", &Loading::slider); });
}
