#pragma once

#include <memory>

namespace engine::sdl {

// SDL's video, font and image libraries for the life of this object.
class SdlRuntime {
  public:
    // Null when there is no display to open a window on (logged).
    static std::unique_ptr<SdlRuntime> Start();
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

  private:
    SdlRuntime() = default;
};

}  // namespace engine::sdl
