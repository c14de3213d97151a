#pragma once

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

    engine::Handle<engine::Slider> slider;

    void Start() override;

    static void RegisterType();

  private:
    engine::Routine LoadRoutine();
    float SliderValue() const;
    void SetSliderValue(float v);
    float fallbackValue_ = 0.0f;
};
