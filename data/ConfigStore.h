#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where the loaders take an asset's bytes from; nullopt means no asset at that
// path. Tests and benchmarks hand the loaders readers of their own.
using ConfigReader = std::function<std::optional<std::string>(std::string_view path)>;

// The shipped configuration: the resource store first (text assets such as
// "Config/Strings", or tables a deployment packs there), then the folder of
// tables encoded from their text sources at build time, which keeps the
// source tree free of generated files.
class ConfigStore {
  public:
    static std::optional<std::string> Read(std::string_view path);
    static ConfigReader Reader();
    static std::filesystem::path GeneratedRoot();
    // A reader of files below `root`, tried as "<path>", "<path>.pb" and "<path>.bytes".
    static ConfigReader FolderReader(std::filesystem::path root);
};
