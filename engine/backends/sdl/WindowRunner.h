#pragma once

#include <optional>

#include "engine/backends/sdl/WindowOptions.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

// The run loop with a window: real clock, SDL input, drawing, sound.
class WindowRunner {
  public:
    WindowRunner(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {}
    // The exit code (0; 1 when a screenshot could not be written), or nothing
    // when no window can be opened, so the caller can run headless instead.
    std::optional<int> Run();

  private:
    Engine& engine_;
    WindowOptions options_;
};

inline std::optional<int> RunWindowed(Engine& engine, const WindowOptions& options) {
    return WindowRunner(engine, options).Run();
}

}  // namespace engine::sdl
