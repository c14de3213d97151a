#pragma once

namespace engine {

// Source of real time in seconds. The engine reads it for
// realtimeSinceStartup and the run loop for frame durations.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Called by Engine::Step with the frame's duration.
    virtual void OnFrame(double /*dt*/) {}
};

}  // namespace engine
