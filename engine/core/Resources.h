#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ResourceFile.h"

namespace engine {

// Loads resources by extension-less path below the assets folder (default:
// the compiled-in KORVANE_ASSETS_DIR). Loads are cached by type and path; a
// missing resource loads as null. Paths that leave the assets folder
// (absolute, or with "..") are refused with an error line.
//
// Built in: TextAsset (".bytes", ".txt", ".json", ".ini", ".pb", or no
// extension) and Template (".json"). Other modules add kinds:
//   Resources::RegisterLoader<Texture>({".png"}, [](const ResourceFile& f) {...});
class Resources {
  public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const ResourceFile&)>;

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    // Every resource of that kind below the folder (recursively), ordered by path.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : LoadAllErased(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    // Extensions include the dot; "" matches a file without extension. The
    // first extension with an existing file wins. A later registration for
    // the same type replaces the earlier one.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        RegisterErased(typeid(T), std::move(extensions),
                       [loader = std::move(loader)](const ResourceFile& f) -> std::shared_ptr<void> {
                           return loader(f);
                       });
    }
    template <class T>
    static bool HasLoader() {
        return HasLoaderErased(typeid(T));
    }

    static void SetRoot(const std::filesystem::path& root);  // also empties the cache
    static std::filesystem::path Root();
    static void UnloadAll();
    // The file a path resolves to for the given extensions; empty when none.
    static std::filesystem::path Resolve(std::string_view path, const std::vector<std::string>& extensions);

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const ResourceFile&)>;
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view folder);
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               ErasedLoader loader);
    static bool HasLoaderErased(std::type_index type);
};

}  // namespace engine
