#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

// One red notice: shows its line for a second, then fades out and goes.
class RedText final : public engine::Component {
  public:
    // Length of the fade, in seconds.
    static constexpr float showTime = 3.0f;
    static constexpr float holdTime = 1.0f;

    engine::Handle<engine::Text> contentTxt;
    engine::Color curColor;

    void Show(const std::string& content);

    static void RegisterType();

  private:
    engine::Routine Fade();
};
