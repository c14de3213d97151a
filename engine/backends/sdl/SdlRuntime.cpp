#include "engine/backends/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/platform/Log.h"

namespace engine::sdl {

std::unique_ptr<SdlRuntime> SdlRuntime::Start() {
    // Touches must arrive as fingers only; the mouse copies are dropped anyway.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Let the platform's input method show its own candidate window.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("no display for a window: ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drawing into memory; that counts as
    // no display unless it was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (wanted == nullptr || driver != wanted)) {
        Log::Warning("no display for a window (only SDL's " + driver + " driver is available)");
        SDL_Quit();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
        SDL_Quit();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);
    return std::unique_ptr<SdlRuntime>(new SdlRuntime());
}

SdlRuntime::~SdlRuntime() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace engine::sdl
