#pragma once

#include "engine/core/Engine.h"

namespace engine {

class RealClock;

// Real-time frames for play: puts a real clock on the engine, measures each
// frame's time (long hitches cut to maxFrameSeconds) and sleeps out the rest
// of the frame period. Shared by the run loops with and without a window.
class FramePacer {
  public:
    FramePacer(Engine& engine, double framesPerSecond, double maxFrameSeconds);

    // Seconds since the previous frame began; call once at the start of each frame.
    float BeginFrame();
    // Waits until the frame period is over (no wait when the frame took longer).
    void EndFrame() const;

  private:
    const RealClock& clock_;
    double period_;
    double maxFrameSeconds_;
    double last_;
    double frameStart_ = 0.0;
};

}  // namespace engine
