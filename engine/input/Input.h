#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Polling of the current engine's input (all false / empty when the engine
// has no input module).
class Input {
  public:
    // The key went down this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    static std::string inputString();
    static Vector2 pointerPosition();
};

}  // namespace engine
