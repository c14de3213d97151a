#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The program's log on spdlog: standard error, plus a file once SetFile is
// called (the app uses DefaultFilePath()). Safe from any thread.
class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Empty path: no file.
    static void SetFile(const std::filesystem::path& path);
    // $XDG_STATE_HOME/korvane/korvane.log, else ~/.local/state/korvane/korvane.log.
    static std::filesystem::path DefaultFilePath();
    static void SetConsole(bool enabled);
};

}  // namespace engine
