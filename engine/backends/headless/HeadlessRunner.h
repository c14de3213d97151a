#pragma once

#include "engine/core/Engine.h"

namespace engine {

struct HeadlessOptions {
    double quitAfterSeconds = -1.0;  // < 0: run until Engine::RequestQuit
    double framesPerSecond = 60.0;
    double maxFrameSeconds = 0.25;  // longer hitches are cut to this
};

// The run loop without a window: real clock, paced frames.
class HeadlessRunner {
  public:
    HeadlessRunner(Engine& engine, HeadlessOptions options) : engine_(engine), options_(options) {}
    // Returns the process exit code.
    int Run();

  private:
    Engine& engine_;
    HeadlessOptions options_;
};

}  // namespace engine
