#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

// The game's window and its OpenGL 3.3 core context (functions through
// libepoxy). Resizable; the drawing surface's size in pixels is what the
// interface is laid out for.
class SdlWindow {
  public:
    struct Settings {
        std::string title = "korvane";
        int width = 1280;
        int height = 720;
        // The smallest size the player may drag the window to; 0: no limit.
        int minWidth = 0;
        int minHeight = 0;
        // Mesa's software rasteriser, whatever GPU the machine has.
        bool software = false;
        // Frames paced to the display (adaptive where the driver offers it).
        bool vsync = true;
        bool hidden = false;
    };
    enum class Failure { None, NoWindow, NoOpenGl };

    // Null, with a log line and the reason in failure, when the window or a
    // context of OpenGL 3.3 or later cannot be made.
    static std::unique_ptr<SdlWindow> Open(const Settings& settings, Failure* failure = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_.get(); }
    // The drawing surface in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Re-reads the size after SDL reported a change; true when it changed.
    bool RefreshSize();
    // The OpenGL renderer's name ("llvmpipe (LLVM 15...)", ...).
    std::string rendererName() const;
    // What SetSwapInterval got: 1, -1 (adaptive) or 0.
    int swapInterval() const { return swapInterval_; }

    // Writes what has been drawn so far (call before Present) as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    void Present();

  private:
    SdlWindow(WindowPtr window, SDL_GLContext context);

    WindowPtr window_;
    SDL_GLContext context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int swapInterval_ = 0;
};

}  // namespace engine::sdl
