#include "engine/backends/sdl/SdlWindow.h"

#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/platform/Log.h"

namespace engine::sdl {

namespace {

// Callers may pass null when the reason does not matter to them.
void Fail(SdlWindow::Failure* out, SdlWindow::Failure why) {
    if (out != nullptr) *out = why;
}

// SDL reads these attributes when it creates the window and context, so they have to be set before
// either.
void AskForCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Settings& settings, Failure* failure) {
    Fail(failure, Failure::None);
    // Mesa reads this when the context's driver is chosen.
    if (settings.software) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    AskForCoreContext();
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    WindowPtr window(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height, flags));
    if (!window) {
        const std::string why = SDL_GetError();
        Log::Error("cannot open the window: " + why);
        // A display without OpenGL at all refuses the window itself.
        Fail(failure, why.find("OpenGL") != std::string::npos || why.find("GL") != std::string::npos
                          ? Failure::NoOpenGl
                          : Failure::NoWindow);
        return nullptr;
    }
    if (settings.minWidth > 0 && settings.minHeight > 0)
        SDL_SetWindowMinimumSize(window.get(), settings.minWidth, settings.minHeight);
    SDL_GLContext context = SDL_GL_CreateContext(window.get());
    if (context == nullptr) {
        Log::Warning(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        Fail(failure, Failure::NoOpenGl);
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        Log::Warning("the context offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10) + ", not 3.3");
        SDL_GL_DeleteContext(context);
        Fail(failure, Failure::NoOpenGl);
        return nullptr;
    }
    auto out = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(window), context));
    if (settings.vsync) {
        out->swapInterval_ = SDL_GL_SetSwapInterval(-1) == 0 ? -1 : SDL_GL_SetSwapInterval(1) == 0 ? 1 : 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return out;
}

SdlWindow::SdlWindow(WindowPtr window, SDL_GLContext context)
    : window_(std::move(window)), context_(context) {
    RefreshSize();
}

SdlWindow::~SdlWindow() {
    // Runs before window_ is destroyed, so the context goes before its window.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
}

// Returns whether the size changed. Pixels can outnumber window units on a high-density display,
// so the drawable size comes first. Neither side drops below 1, which keeps divisions by the size
// and the screenshot buffer valid.
bool SdlWindow::RefreshSize() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    if (w < 1 || h < 1) SDL_GetWindowSize(window_.get(), &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
    const bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    return changed;
}

std::string SdlWindow::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "unknown";
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_.get());
}

// Reads the frame just drawn, so call it before Present: after a swap the back buffer's contents
// are undefined.
bool SdlWindow::SaveScreenshot(const std::filesystem::path& file) const {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        Log::Error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height_));
    // Rows are packed without padding to match the buffer. At the default alignment of 4, a width
    // of 5 would write 16 bytes per row where 15 are reserved.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Error("screenshot: cannot read the pixels (OpenGL error " + std::to_string(err) + ")");
        return false;
    }
    // OpenGL's rows run bottom to top.
    auto* dst = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < height_; ++y) {
        // Copies row by row because the surface's pitch may be wider than the pixels. With a
        // height of 4, row 0 of the image comes from row 3 of the buffer.
        std::memcpy(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                    pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    }
    // An error here is not reported by itself; if the folder is missing, the save below fails and
    // logs it.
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
