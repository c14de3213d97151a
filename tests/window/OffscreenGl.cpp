/*
 * Opens a hidden SDL window on the offscreen video driver and copies its framebuffer into memory.
 * Pixel lookups go to that copy, so a drawing shows up in them after the next read.
 */
#include "OffscreenGl.h"

#include <epoxy/gl.h>

namespace engine::test {

std::unique_ptr<OffscreenGl> OffscreenGl::Open(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    sdl::SdlWindow::Settings s;
    s.width = width;
    s.height = height;
    s.hidden = true;
    s.vsync = false;
    s.software = true;
    auto window = sdl::SdlWindow::Open(s);
    if (!window) {
        // No object exists yet whose destructor could give back the video subsystem taken above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<OffscreenGl> out(new OffscreenGl());
    out->window_ = std::move(window);
    out->width_ = width;
    out->height_ = height;
    return out;
}

OffscreenGl::~OffscreenGl() {
    // The window has to go before the video subsystem it was created in.
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::Read() {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

SDL_Color OffscreenGl::At(int x, int yUp) const {
    if (x < 0 || yUp < 0 || x >= width_ || yUp >= height_ || pixels_.empty()) return {0, 0, 0, 0};
    // Rows follow each other from the bottom: at width 320, pixel (2, 1) starts at byte (320 + 2)
    // * 4 = 1288.
    const unsigned char* p =
        pixels_.data() + (static_cast<std::size_t>(yUp) * static_cast<std::size_t>(width_) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine::test
