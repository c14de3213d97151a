#include "data/SpriteLoader.h"

#include <utility>

SpriteLoader::Function& SpriteLoader::Current() {
    static Function load;
    return load;
}

SpriteLoader::Ptr SpriteLoader::Load(std::string_view path) {
    const Function& load = Current();
    return load ? load(path) : nullptr;
}

void SpriteLoader::Install(Function load) { Current() = std::move(load); }
