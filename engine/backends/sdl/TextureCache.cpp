/*
 * Loads an image file the first time its path is asked for and hands out pointers into the map,
 * which stay valid as other files are added.
 */
#include "engine/backends/sdl/TextureCache.h"

#include <SDL_image.h>

#include "engine/backends/sdl/SdlHandles.h"
#include "engine/platform/Log.h"
#include "engine/ui/Texture.h"

namespace engine::sdl {

const GlImage* TextureCache::Get(const Texture& texture) {
    return Get(texture.file().string());
}

const GlImage* TextureCache::Get(const std::string& file) {
    auto it = textures_.find(file);
    if (it == textures_.end()) {
        SurfacePtr surface(file.empty() ? nullptr : IMG_Load(file.c_str()));
        GlImage image = GlImage::FromSurface(surface.get());
        if (!image) Log::Warning("cannot load image " + file + ": " + IMG_GetError());
        // Failures are stored as well, so a bad path is neither read nor logged again.
        it = textures_.emplace(file, std::move(image)).first;
    }
    return it->second ? &it->second : nullptr;
}

}  // namespace engine::sdl
