/*
 * Turns a type and an extension-less path into a shared object through one process-wide store of
 * root folder, loaders and cache. A single load cleans and checks the path, finds the type's
 * loader, tries the cache, then looks for a file and runs the loader on it. Folder loads collect
 * paths and pass each one through that same single load, so both share cache entries. Types are
 * erased to void pointers here; the type index in the cache key is what lets the header's
 * templates cast back correctly.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/platform/Log.h"

#ifndef KORVANE_ASSETS_DIR
#define KORVANE_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

// The order of extensions is precedence: with x.txt and x.json both present, TextAsset x reads
// x.txt.
struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const ResourceFile&)> load;
};

struct Store {
    std::filesystem::path root = KORVANE_ASSETS_DIR;
    std::map<std::type_index, LoaderEntry> loaders;
    // Keyed by type as well as path, because one file such as a.json can be loaded both as
    // TextAsset and as Template.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

// Works on the store passed in; calling TheStore() from here would re-enter its static while that
// is still being initialised.
void RegisterBuiltIns(Store& s) {
    s.loaders.insert_or_assign(
        std::type_index(typeid(TextAsset)),
        LoaderEntry{{".bytes", ".txt", ".json", ".ini", ".pb", ""}, [](const ResourceFile& f) {
                        return std::static_pointer_cast<void>(
                            std::make_shared<TextAsset>(f.file.stem().string(), f.ReadAll()));
                    }});
    s.loaders.insert_or_assign(std::type_index(typeid(Template)),
                               LoaderEntry{{".json"}, [](const ResourceFile& f) -> std::shared_ptr<void> {
                                               std::string error;
                                               auto t = Template::Parse(f.ReadAll(), f.file.stem().string(),
                                                                        &error);
                                               // A null result is logged here with the parse error,
                                               // since LoadErased itself stays silent on null.
                                               if (!t) Log::Error("bad layout " + f.path + ": " + error);
                                               return t;
                                           }});
}

Store& TheStore() {
    static Store store = [] {
        Store s;
        RegisterBuiltIns(s);
        return s;
    }();
    return store;
}

// Resource paths come from tables and server data: they must stay inside the assets folder.
bool SafePath(std::string_view path) {
    // Purely textual check. An empty path is refused too, which is why LoadAllErased tests for the
    // empty folder first.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Only a whole step counts: "a/../b" is refused, "a..b" passes.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Makes "UI/" and "UI" share one cache key; "/" alone becomes empty.
std::string Normalise(std::string_view path) {
    std::string p(path);
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

// Cache keys do not contain the root, so entries from the old folder would otherwise answer for
// the new one.
void Resources::SetRoot(const std::filesystem::path& root) {
    TheStore().root = root;
    TheStore().cache.clear();
}

std::filesystem::path Resources::Root() {
    return TheStore().root;
}

// Drops just the cache's references: objects still held elsewhere live on, and a later load builds
// a new one.
void Resources::UnloadAll() {
    TheStore().cache.clear();
}

std::filesystem::path Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    if (!SafePath(path)) return {};
    const std::filesystem::path base = TheStore().root / std::string(path);
    std::error_code ec;
    for (const std::string& ext : extensions) {
        std::filesystem::path candidate = base;
        // Appends rather than replacing an extension, so "icon.v2" with ".png" gives
        // "icon.v2.png".
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view rawPath) {
    Store& s = TheStore();
    const std::string path = Normalise(rawPath);
    if (!SafePath(path)) {
        Log::Error("refused resource path: " + std::string(rawPath));
        return nullptr;
    }
    const auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error(std::string("no loader for resource type ") + type.name());
        return nullptr;
    }
    const auto key = std::make_pair(type, path);
    if (auto hit = s.cache.find(key); hit != s.cache.end()) return hit->second;
    const std::filesystem::path file = Resolve(path, loader->second.extensions);
    if (file.empty()) return nullptr;
    std::shared_ptr<void> result;
    try {
        // Copy: a loader may register another one while it runs.
        auto load = loader->second.load;
        result = load(ResourceFile{path, file});
    } catch (const std::exception& e) {
        Log::Error("cannot load " + path + ": " + e.what());
        return nullptr;
    }
    // Null is not cached, so a failed load is tried again on the next call.
    if (result) s.cache[key] = result;
    return result;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type,
                                                            std::string_view rawFolder) {
    Store& s = TheStore();
    std::vector<std::shared_ptr<void>> out;
    const std::string folder = Normalise(rawFolder);
    // Empty means the whole assets folder.
    if (!folder.empty() && !SafePath(folder)) {
        Log::Error("refused resource path: " + std::string(rawFolder));
        return out;
    }
    const auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) return out;
    const std::vector<std::string> exts = loader->second.extensions;
    const std::filesystem::path dir = s.root / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    std::vector<std::string> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        // Lexically: a root reached through a symbolic link must not resolve to the link's target.
        std::filesystem::path rel = it->path().lexically_relative(s.root);
        // Back to the form Load takes: Prefab/a.json becomes Prefab/a.
        rel.replace_extension();
        // Forward slashes on every platform, as SafePath refuses backslashes.
        paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    // x.txt and x.json both gave x; unique drops only neighbours, hence the sort before it.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::string& p : paths) {
        if (auto r = LoadErased(type, p)) out.push_back(std::move(r));
    }
    return out;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               ErasedLoader loader) {
    Store& s = TheStore();
    s.loaders.insert_or_assign(type, LoaderEntry{std::move(extensions), std::move(loader)});
    // Earlier results of this type came from the old loader.
    std::erase_if(s.cache, [&](const auto& entry) { return entry.first.first == type; });
}

bool Resources::HasLoaderErased(std::type_index type) {
    return TheStore().loaders.count(type) != 0;
}

}  // namespace engine
