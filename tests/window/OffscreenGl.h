#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/backends/sdl/SdlWindow.h"

namespace engine::test {

// A hidden window with the game's OpenGL context on SDL's offscreen driver
// (EGL, Mesa's software rasteriser): drawing tests need no display.
class OffscreenGl {
  public:
    // Null, with the reason in the log, when no such context can be made.
    static std::unique_ptr<OffscreenGl> Open(int width, int height);
    ~OffscreenGl();

    // Copies what has been drawn; At reads from that copy (y counted from the bottom).
    void Read();
    SDL_Color At(int x, int yUp) const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    OffscreenGl() = default;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine::test
