#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Core.h"

namespace engine {

// An engine on the simulated clock for tests: frames are stepped with chosen
// durations. Optionally points the resources at a fixture folder (restored
// when the harness ends). Log lines go to standard error only.
class TestHarness {
  public:
    explicit TestHarness(const std::filesystem::path& assetsRoot = {});
    ~TestHarness();
    TestHarness(const TestHarness&) = delete;
    TestHarness& operator=(const TestHarness&) = delete;

    Engine& engine() { return *engine_; }

    void Step(float dt = 1.0f / 60.0f);
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Steps frames of dt until at least seconds of game time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);
    // Steps frames until done() holds, at most maxFrames, pausing between frames
    // so that worker threads (sockets, a peer server) get their turn.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600,
                   std::chrono::milliseconds pause = std::chrono::milliseconds(2));
    // Asks for the scene and steps one frame of dt 0 so it is in place.
    bool LoadScene(std::string_view name);

  private:
    std::filesystem::path previousRoot_;
    bool rootChanged_ = false;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
