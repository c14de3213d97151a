/*
 * Loads a sprite by path, registering the loaders before any load; an empty path gives null.
 */
#include "data/SpriteLoader.h"

#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiModule.h"

SpriteLoader::Ptr SpriteLoader::Load(std::string_view path) {
    engine::UiModule::RegisterTypes();
    if (path.empty()) return nullptr;
    return engine::Resources::Load<engine::Sprite>(path);
}
