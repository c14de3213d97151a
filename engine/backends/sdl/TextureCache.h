#pragma once

#include <map>
#include <string>

#include "engine/backends/sdl/GlImage.h"

namespace engine {
class Texture;
}

namespace engine::sdl {

// GPU copies of image files, loaded with SDL2_image on first draw and kept
// by file path for the context's life.
class TextureCache {
  public:
    // Null when the file cannot be read (reported once per file).
    const GlImage* Get(const Texture& texture);
    const GlImage* Get(const std::string& file);
    std::size_t size() const { return textures_.size(); }

  private:
    std::map<std::string, GlImage> textures_;
};

}  // namespace engine::sdl
