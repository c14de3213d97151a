// Entry point of the game client. Run with --help for the options.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#ifdef KORVANE_HAS_WINDOW
#include "engine/backends/sdl/WindowRunner.h"
#endif
#include "app/SessionFrontend.h"
#include "net/LocalStorage.h"
#include "net/Settings.h"
#include "protocol/protoPB.pb.h"

namespace {

// Exit code for bad options, an unusable settings file or data folder, and a build without a
// window. Code 1 is kept for a first scene that fails to load and for screenshots that could not
// be taken.
constexpr int kBadUsage = 2;

constexpr const char* kUsage =
    "usage: korvane [options]\n"
    "  --settings FILE          settings file (default: the assets' settings.json)\n"
    "  --web-service URL        base address of the web service (http or https)\n"
    "  --default-server H:PORT  built-in game server address\n"
    "  --client-version V       client version sent to the server\n"
    "  --data-dir DIR           where preferences, cookie and log live\n"
    "  --headless               run without a window\n"
    "  --screenshot FRAME:FILE  write the window's picture at that frame as PNG\n"
    "  --software               draw with Mesa's software rasteriser\n"
    "  --quit-after SECONDS     end the run after that many seconds\n"
    "  --help                   this text\n";

// An empty optional means the option was not given, which lets ApplySettings keep the value it
// already has.
struct Options {
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::string> webService;
    std::optional<std::string> defaultServer;
    std::optional<std::string> clientVersion;
    std::optional<std::filesystem::path> dataDir;
    bool headless = false;
    std::vector<std::string> screenshots;
    bool software = false;
    // Negative means not given. ReadSeconds refuses negative numbers, so the command line cannot
    // produce this value itself.
    double quitAfter = -1.0;
    bool help = false;
};

// A bad command line: the message goes to standard error and the exit code is 2.
struct UsageError {
    std::string message;
};

// Reads the whole text as one number: "1.5" gives 1.5, while "1.5s" gives nothing because strtod
// stops at the s.
std::optional<double> ReadSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Writing the test as !(value >= 0.0) also turns away NaN, for which each comparison is false;
    // the upper bound turns away infinity.
    if (text.empty() || end == text.c_str() || *end != '\0' || !(value >= 0.0) || value > 1e9)
        return std::nullopt;
    return value;
}

// Reads from left to right, so a repeated option keeps its last value, except --screenshot, which
// collects them all. --help does not stop the reading: a bad option after it still throws.
Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken as it stands: in "--settings --headless" the file is named "--headless".
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--screenshot") {
            // Kept as raw text here; RunFrames hands it to the window options, which report a
            // malformed one.
            o.screenshots.push_back(value());
        } else if (arg == "--software") {
            o.software = true;
        } else if (arg == "--quit-after") {
            const std::string text = value();
            const auto seconds = ReadSeconds(text);
            if (!seconds) throw UsageError{"--quit-after needs a number of seconds, got " + text};
            o.quitAfter = *seconds;
        } else if (arg == "--settings") {
            o.settingsFile = value();
        } else if (arg == "--web-service") {
            o.webService = value();
            // The check returns the reason for a refusal, or nothing when the address is
            // acceptable.
            if (const auto why = Settings::CheckWebAddress(*o.webService))
                throw UsageError{"--web-service: " + *why};
        } else if (arg == "--default-server") {
            o.defaultServer = value();
            if (const auto why = Settings::CheckServerAddress(*o.defaultServer)) {
                throw UsageError{"--default-server: " + *why};
            }
        } else if (arg == "--client-version") {
            o.clientVersion = value();
            if (const auto why = Settings::CheckVersion(*o.clientVersion))
                throw UsageError{"--client-version: " + *why};
        } else if (arg == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir->empty()) throw UsageError{"--data-dir needs a folder"};
        } else {
            throw UsageError{"unknown option: " + std::string(arg)};
        }
    }
    return o;
}

// The settings file first, then the command line over it.
void ApplySettings(const Options& o) {
    Settings& s = Settings::Current();
    const std::filesystem::path file =
        o.settingsFile.value_or(std::filesystem::path(KORVANE_ASSETS_DIR) / "settings.json");
    std::string error;
    // A file named on the command line must load, so a missing one is an error. The default file
    // may be absent, but if it exists it must load too.
    if (o.settingsFile || std::filesystem::exists(file)) {
        if (!s.LoadFile(file, error)) throw UsageError{"--settings: " + error};
    }
    if (o.webService) s.webService = *o.webService;
    if (o.defaultServer) s.defaultServer = *o.defaultServer;
    if (o.clientVersion) s.clientVersion = *o.clientVersion;
}

// Without --data-dir only the log file is chosen here; the stores are opened here only for a
// folder given by the user.
void OpenDataDir(const Options& o) {
    if (!o.dataDir) {
        engine::Log::SetFile(engine::Log::DefaultFilePath());
        return;
    }
    // The error_code form reports failure without throwing a filesystem_error, which main does not
    // catch. A folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(*o.dataDir, ec);
    if (ec) throw UsageError{"--data-dir: cannot make " + o.dataDir->string() + ": " + ec.message()};
    if (!LocalStorage::Open(*o.dataDir))
        throw UsageError{"--data-dir: cannot open the stores in " + o.dataDir->string()};
    // Set last, so the log moves into the folder only once the folder and its stores are usable.
    engine::Log::SetFile(*o.dataDir / "korvane.log");
}

// The protocol library's own complaints (a bad string in a message, say) belong in our log.
void RouteProtocolLog() {
    google::protobuf::SetLogHandler(
        [](google::protobuf::LogLevel level, const char*, int, const std::string& text) {
            // Errors and fatal messages go out as errors; the lower levels, information included,
            // become warnings.
            if (level >= google::protobuf::LOGLEVEL_ERROR)
                engine::Log::Error("protobuf: " + text);
            else
                engine::Log::Warning("protobuf: " + text);
        });
}

// The one place that picks how frames are run and shown.
int RunFrames(engine::Engine& engine, const Options& o) {
    if (!o.headless) {
#ifdef KORVANE_HAS_WINDOW
        std::string error;
        auto window =
            engine::sdl::WindowOptions::FromCommandLine(o.screenshots, o.quitAfter, o.software, error);
        if (!window) {
            std::cerr << "korvane: " << error << "\n";
            return kBadUsage;
        }
        window->vsync = Settings::Current().vsync;
        window->framesPerSecond = Settings::Current().frameCap;
        // A value is the exit code of a finished windowed run. An empty result means no window
        // could be had, and control falls through to the headless run below.
        if (const auto rc = engine::sdl::RunWindowed(engine, *window)) return *rc;
        // Screenshots were asked for: running on without a window would hide that none was taken.
        if (!o.screenshots.empty()) return 1;
        engine::Log::Warning("no display for a window; running headless");
#else
        std::cerr << "korvane: no window backend in this build; run with --headless\n";
        return kBadUsage;
#endif
    }
    engine::HeadlessOptions run;
    // Also applies after falling back from a window, so a timed run keeps its time limit.
    run.quitAfterSeconds = o.quitAfter;
    return engine::HeadlessRunner(engine, run).Run();
}

}  // namespace

int main(int argc, char** argv) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    RouteProtocolLog();
    Options options;
    try {
        options = ParseArgs(argc, argv);
        // Answered before settings and folders are touched, so --help works even with a broken
        // settings file.
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        ApplySettings(options);
        OpenDataDir(options);
    } catch (const UsageError& e) {
        std::cerr << "korvane: " << e.message << "\n" << kUsage;
        return kBadUsage;
    }
    // Created after the settings and log file are in place, so engine start-up already runs with
    // both.
    engine::Engine engine;
    SessionFrontend::InstallWithModules(engine);
    // Must follow InstallWithModules, because the scene's component types have to be registered
    // before its layout is read.
    if (!engine::SceneManager::LoadScene("Init")) return 1;
    return RunFrames(engine, options);
}
