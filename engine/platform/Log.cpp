/*
 * Writes lines through an spdlog logger to the console and an optional file, and passes them on to
 * registered captures. The state lives in one object behind a mutex, which writing, swapping sinks
 * and changing captures all take. A change of sinks replaces the logger through Rebuild instead of
 * altering it in place.
 */
#include "engine/platform/Log.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/platform/LogCapture.h"

namespace engine {
namespace {

constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

// One lock guards the sinks and the captures, so lines never interleave and
// sinks can be swapped while other threads log.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
    bool consoleOn = true;
    std::unique_ptr<spdlog::logger> logger;
    // Not owned: a capture must be removed before it is destroyed, since Write calls each one.
    std::vector<LogCapture*> captures;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console->set_pattern(kPattern);
        Rebuild();
    }
    // Outside the constructor the caller must hold the mutex. With the console off and no file,
    // the logger has no sinks and lines reach only the captures.
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks;
        if (consoleOn) sinks.push_back(console);
        if (file) sinks.push_back(file);
        logger = std::make_unique<spdlog::logger>("korvane", sinks.begin(), sinks.end());
        logger->set_level(spdlog::level::trace);
        // Every line reaches the file at once: the log is what is left to read after a crash.
        logger->flush_on(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use, so logging already works during the static initialization of other code.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        // The text is an argument, not the format string, so braces in it are printed as they are.
        s.logger->log(ToSpd(level), "{}", text);
    } catch (...) {
        // A failing sink must never take the caller down with it.
    }
    // Runs even when a sink threw. The mutex is still held and not recursive, so Record must not
    // log.
    for (LogCapture* c : s.captures) c->Record(level, text);
}

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Dropped before the open, so an empty path or a failed open leaves logging without a file.
    s.file.reset();
    std::string failure;
    if (!path.empty()) {
        try {
            // With an error code, directory creation reports instead of throwing; if the directory
            // is really missing, opening the file fails and is caught below.
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            // The false means append, so lines already in the file are kept.
            s.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
            s.file->set_pattern(kPattern);
        } catch (const std::exception& e) {
            failure = std::string("cannot open log file: ") + e.what();
        }
    }
    s.Rebuild();
    // Goes to the new logger directly, because Write would lock the mutex again; captures do not
    // receive this line.
    if (!failure.empty()) s.logger->error("{}", failure);
}

std::filesystem::path Log::DefaultFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && *state != '\0') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        // Without HOME the path is relative to the working directory.
        base = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "state";
    }
    return base / "korvane" / "korvane.log";
}

void Log::SetConsole(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleOn = enabled;
    s.Rebuild();
}

namespace detail {
void AddCapture(LogCapture* c) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(c);
}
void RemoveCapture(LogCapture* c) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Removes every entry equal to c and does nothing if there is none.
    std::erase(s.captures, c);
}
}  // namespace detail

}  // namespace engine
