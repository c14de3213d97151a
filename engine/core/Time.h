#pragma once

#include <cstdint>

namespace engine {

// Time of the current engine's frame; all zero when no engine exists.
// Inside FixedUpdate and OnFixedStep (trigger events too), deltaTime is the
// fixed step and time is the fixed-step time; frameDeltaTime and frameTime
// are the frame's own everywhere.
class Time {
  public:
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    static float frameDeltaTime();
    static double frameTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static std::int64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
