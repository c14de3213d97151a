#pragma once

#include <SDL.h>

#include "engine/backends/sdl/GlHandles.h"

namespace engine::sdl {

// A picture on the GPU: its texture and size in pixels.
struct GlImage {
    GlTexture texture;
    int width = 0;
    int height = 0;

    explicit operator bool() const { return static_cast<bool>(texture); }

    // The surface's pixels as straight-alpha RGBA, sampled nearest as SDL's
    // 2D renderer did (pictures drawn at their own size stay sharp). Empty
    // for a null or unconvertible surface.
    static GlImage FromSurface(SDL_Surface* surface);
};

}  // namespace engine::sdl
