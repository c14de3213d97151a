#pragma once

#include <cstdint>

namespace engine {

// Time of the current engine's frame; all zero when no engine exists.
// Inside FixedUpdate and OnFixedStep, deltaTime is the fixed step and time
// is the fixed-step time.
class Time {
  public:
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static std::int64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
