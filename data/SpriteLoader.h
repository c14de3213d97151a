#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Sprite;
}

// Pictures of props and materials: the whole PNG at a resource path as a
// sprite, or null when there is none. Registers the interface layer's PNG
// loaders on first use, so the tables work before any scene has set it up.
class SpriteLoader {
  public:
    using Ptr = std::shared_ptr<const engine::Sprite>;

    static Ptr Load(std::string_view path);
};
