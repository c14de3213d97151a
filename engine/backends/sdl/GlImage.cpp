/*
 * Copies an SDL surface into a new texture, converting it to RGBA bytes first so one upload format
 * fits.
 */
#include "engine/backends/sdl/GlImage.h"

#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

GlImage GlImage::FromSurface(SDL_Surface* surface) {
    if (surface == nullptr) return {};
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    GlImage out;
    out.texture = MakeTexture();
    out.width = rgba->w;
    out.height = rgba->h;
    glBindTexture(GL_TEXTURE_2D, out.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels of 4 bytes, padding included: a pitch of 48 gives 12, even if the
    // picture is 10 wide.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // This setting belongs to the context and would skew later uploads of tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return out;
}

}  // namespace engine::sdl
