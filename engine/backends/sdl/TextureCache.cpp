#include "engine/backends/sdl/TextureCache.h"

#include <SDL_image.h>

#include "engine/platform/Log.h"
#include "engine/ui/Texture.h"

namespace engine::sdl {

SDL_Texture* TextureCache::Get(const Texture& texture) {
    return Get(texture.file().string());
}

SDL_Texture* TextureCache::Get(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    TexturePtr t(file.empty() ? nullptr : IMG_LoadTexture(renderer_, file.c_str()));
    if (!t) {
        Log::Warning("cannot load image " + file + ": " + IMG_GetError());
    } else {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    }
    return textures_.emplace(file, std::move(t)).first->second.get();
}

}  // namespace engine::sdl
