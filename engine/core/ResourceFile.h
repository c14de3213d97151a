#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What a resource loader is given: the extension-less resource path and the
// file found for it.
struct ResourceFile {
    std::string path;            // "Prefab/Role/Ghost/ghost"
    std::filesystem::path file;  // <root>/Prefab/Role/Ghost/ghost.json
    // The whole file; empty when it cannot be read.
    std::string ReadAll() const;
};

}  // namespace engine
