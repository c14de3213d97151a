#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"

// The loading scene: stops the music, loads NextSceneName in the background
// behind the progress slider and switches to it.
class Loading final : public engine::Component {
  public:
    // The scene to load next; keeps the last value written.
    static inline std::string NextSceneName = "GameScene";

    // A background scene load as the loading scene sees it.
    struct SceneLoad {
        std::function<float()> progress;        // stops at 0.9 while activation is held back
        std::function<void()> allowActivation;  // the loaded scene then replaces this one
        bool failed = false;
    };
    // How the load is begun, with its activation held back; tests put slower
    // loads in its place. Empty: the engine's background load.
    static inline std::function<SceneLoad(const std::string& name)> BeginLoad;

    engine::Handle<engine::Slider> slider;

    void Start() override;

    static void RegisterType();

  private:
    static SceneLoad EngineLoad(const std::string& name);
    engine::Routine LoadRoutine();
    float SliderValue() const;
    void SetSliderValue(float v);
    float fallbackValue_ = 0.0f;
};
