#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

// The game's window and its 2D renderer. Resizable; the drawing surface's
// size in pixels is what the interface is laid out for.
class SdlWindow {
  public:
    struct Settings {
        std::string title = "korvane";
        int width = 1280;
        int height = 720;
        // The software renderer always works (no GPU, Xvfb); otherwise SDL picks.
        bool software = false;
        bool vsync = false;
    };

    // Null, with a log line, when the window or renderer cannot be made.
    static std::unique_ptr<SdlWindow> Open(const Settings& settings);

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    // The drawing surface in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Re-reads the size after SDL reported a change; true when it changed.
    bool RefreshSize();
    // Which renderer SDL gave ("software", "opengl", ...).
    std::string rendererName() const;

    // Writes what has been drawn so far (call before Present) as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;

  private:
    SdlWindow(WindowPtr window, RendererPtr renderer);

    WindowPtr window_;
    RendererPtr renderer_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine::sdl
