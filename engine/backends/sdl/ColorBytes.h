#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine::sdl {

// Engine colours (float channels) as SDL's bytes; out-of-range and NaN
// channels are clamped, so a broken colour from a layout draws, not crashes.
struct ColorBytes {
    static Uint8 Channel(float v) {
        return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
    }
    static SDL_Color ToSdl(const Color& c) {
        return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    }
};

}  // namespace engine::sdl
