#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// A radial cool-down overlay: the fill runs from full to empty in ticks of
// updateRate over the given time, keeping the bound button off meanwhile.
class CDComponent final : public engine::Component {
  public:
    float updateRate = 0.1f;
    engine::Handle<engine::Image> fillImage;
    float speed = 0.0f;
    engine::Handle<engine::Button> curBtn;

    void StartCounter(float cdTime);
    void counter();
    void SetButton(engine::Button* btn);
    bool Counting() const { return IsInvoking("counter"); }

    void Awake() override;

    static void RegisterType();

  private:
    void End();
};
