/*
 * Finds an asset's bytes by path, first in the resource store and then among the files below the
 * generated folder. Every step reports a miss as nullopt, so the next source or file ending can be
 * tried.
 */
#include "data/ConfigStore.h"

#include <fstream>
#include <utility>

#include "engine/core/Resources.h"
#include "engine/core/TextAsset.h"

namespace {

// Paths are our own constants, but a path never leaves its root all the same.
bool IsInsideRoot(std::string_view path) {
    const std::filesystem::path p(path);
    if (p.empty() || p.is_absolute()) return false;
    for (const auto& part : p) {
        // Only a whole component counts: "a/../b" is refused, "a..b" is not.
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A short read counts as no asset, while an empty file gives an empty text, which is not
    // nullopt.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ConfigStore::Read(std::string_view path) {
    if (auto asset = engine::Resources::Load<engine::TextAsset>(path)) return asset->bytes();
    return FolderReader(GeneratedRoot())(path);
}

ConfigReader ConfigStore::Reader() {
    return &ConfigStore::Read;
}

std::filesystem::path ConfigStore::GeneratedRoot() {
#ifdef KORVANE_GENERATED_ASSETS_DIR
    return KORVANE_GENERATED_ASSETS_DIR;
#else
    return {};
#endif
}

ConfigReader ConfigStore::FolderReader(std::filesystem::path root) {
    return [root = std::move(root)](std::string_view path) -> std::optional<std::string> {
        // An empty root, as GeneratedRoot gives when no folder was set at build time, finds
        // nothing.
        if (root.empty() || !IsInsideRoot(path)) return std::nullopt;
        // The first file that can be read wins, the exact path before the two endings.
        for (const char* ext : {"", ".pb", ".bytes"}) {
            if (auto bytes = ReadFile(root / (std::string(path) + ext))) return bytes;
        }
        return std::nullopt;
    };
}
