#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class Sprite;
}

// How the tables turn a picture path into a sprite. Sprites belong to the
// interface layer, which installs its loader at start-up; until then every
// picture loads as nothing, like a missing file.
class SpriteLoader {
public:
    using Ptr = std::shared_ptr<const engine::Sprite>;
    using Function = std::function<Ptr(std::string_view path)>;

    static Ptr Load(std::string_view path);
    // An empty function restores the default (nothing loads).
    static void Install(Function load);

private:
    static Function& Current();
};
