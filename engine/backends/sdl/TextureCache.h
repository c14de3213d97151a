#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/backends/sdl/SdlHandles.h"

namespace engine {
class Texture;
}

namespace engine::sdl {

// GPU copies of image files, loaded with SDL2_image on first draw and kept
// by file path for the renderer's life.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Null when the file cannot be read (reported once per file).
    SDL_Texture* Get(const Texture& texture);
    SDL_Texture* Get(const std::string& file);
    std::size_t size() const { return textures_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::map<std::string, TexturePtr> textures_;
};

}  // namespace engine::sdl
