// Entry point. For now only the headless run exists:
//   korvane --headless [--quit-after SECONDS]
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"

namespace {

struct Options {
    bool headless = false;
    double quitAfter = -1.0;
    bool ok = true;
};

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--quit-after" && i + 1 < argc) {
            char* end = nullptr;
            o.quitAfter = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(o.quitAfter >= 0.0)) {
                engine::Log::Error("--quit-after needs a number of seconds, got " + std::string(argv[i]));
                o.ok = false;
            }
        } else {
            engine::Log::Error("unknown argument: " + std::string(arg));
            o.ok = false;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseArgs(argc, argv);
    if (!options.ok) return 2;
    if (!options.headless) {
        engine::Log::Error("no window backend in this build; run with --headless");
        return 2;
    }
    engine::Log::SetFile(engine::Log::DefaultFilePath());
    engine::Engine engine;
    if (!engine::SceneManager::LoadScene("Init")) return 1;
    engine::HeadlessOptions run;
    run.quitAfterSeconds = options.quitAfter;
    return engine::HeadlessRunner(engine, run).Run();
}
