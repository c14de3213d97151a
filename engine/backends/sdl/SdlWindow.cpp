#include "engine/backends/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <system_error>

#include "engine/platform/Log.h"

namespace engine::sdl {

std::unique_ptr<SdlWindow> SdlWindow::Open(const Settings& settings) {
    if (settings.software) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Otherwise SDL may show the software picture through a GL texture,
        // which under Xvfb (GL in software too) halves the frame rate.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    WindowPtr window(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN));
    if (!window) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = settings.software ? SDL_RENDERER_SOFTWARE : 0;
    if (settings.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, flags));
    if (!renderer && !settings.software) {
        // No accelerated driver works here: draw in software rather than not at all.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(window), std::move(renderer)));
}

SdlWindow::SdlWindow(WindowPtr window, RendererPtr renderer)
    : window_(std::move(window)), renderer_(std::move(renderer)) {
    RefreshSize();
}

bool SdlWindow::RefreshSize() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w < 1 || h < 1) {
        SDL_GetWindowSize(window_.get(), &w, &h);
    }
    w = std::max(1, w);
    h = std::max(1, h);
    const bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    return changed;
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || info.name == nullptr) return "unknown";
    return info.name;
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& file) const {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        Log::Error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                             surface->pitch) != 0) {
        Log::Error(std::string("screenshot: cannot read the pixels: ") + SDL_GetError());
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        Log::Error("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    Log::Info("screenshot written: " + file.string());
    return true;
}

}  // namespace engine::sdl
