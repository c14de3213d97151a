#include "engine/backends/sdl/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backends/sdl/FontLocator.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/SdlRuntime.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/TextRenderer.h"
#include "engine/backends/sdl/WindowModule.h"
#include "engine/core/Engine.h"
#include "engine/core/RealClock.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine::sdl {

std::optional<int> WindowRunner::Run() {
    auto runtime = SdlRuntime::Start();
    if (!runtime) return std::nullopt;
    SdlWindow::Settings settings;
    settings.title = options_.title;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.software = options_.software;
    auto window = SdlWindow::Open(settings);
    if (!window) return std::nullopt;
    Log::Info("window " + std::to_string(window->width()) + "x" + std::to_string(window->height()) +
              ", renderer " + window->rendererName());

    FontLocator fonts;
    fonts.overridePath = options_.fontFile;
    if (const char* setting = std::getenv("KORVANE_FONT"); fonts.overridePath.empty() && setting != nullptr) {
        fonts.overridePath = setting;
    }
    auto text = std::make_unique<TextRenderer>(window->renderer(), fonts.Locate());

    InputSystem::Of(engine_);
    RenderSystem::Install(engine_);
    AudioSystem& audio = AudioSystem::Install(engine_);
    if (options_.audio) {
        if (auto device = SdlAudioBackend::Open()) audio.SetBackend(std::move(device));
    }

    WindowModule& module = engine_.AddModule<WindowModule>(std::move(window), std::move(text));
    for (const ScreenshotRequest& s : options_.screenshots) module.AddScreenshot(s);

    auto owned = std::make_unique<RealClock>();
    const RealClock& clock = *owned;
    engine_.SetClock(std::move(owned));
    const double period = options_.framesPerSecond > 0.0 ? 1.0 / options_.framesPerSecond : 0.0;
    double last = clock.Now();
    while (!engine_.quitRequested()) {
        // Events go in before the frame, so a press is seen in the frame right after it.
        module.PollEvents(engine_);
        if (engine_.quitRequested()) break;
        const double frameStart = clock.Now();
        const double dt = std::clamp(frameStart - last, 0.0, options_.maxFrameSeconds);
        last = frameStart;
        engine_.Step(static_cast<float>(dt));
        if (options_.quitAfterScreenshots && !options_.screenshots.empty() && !module.screenshotsPending())
            break;
        if (options_.quitAfterSeconds >= 0.0 && engine_.realtimeSinceStartup() >= options_.quitAfterSeconds)
            break;
        const double rest = period - (clock.Now() - frameStart);
        if (rest > 0.0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }

    const int failures = module.screenshotFailures();
    module.Close();
    // The device closes before SDL does; later sounds go nowhere.
    audio.SetBackend(std::make_unique<HeadlessAudioBackend>());
    return failures > 0 ? 1 : 0;
}

}  // namespace engine::sdl
