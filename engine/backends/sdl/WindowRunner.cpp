/*
 * Runs the game in a window from SDL start-up to shutdown, turning the outcome into an exit code
 * or an empty result. Run opens the window first, then installs input, rendering and audio, and
 * last adds the module that takes over the window and text renderer. Each turn of the loop polls
 * events, steps the engine once and then tests the stop conditions. The engine owns the module and
 * outlives this call, so window and sound device are shut explicitly while the local SDL runtime
 * still exists.
 */
#include "engine/backends/sdl/WindowRunner.h"

#include <SDL.h>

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
#include "engine/core/FramePacer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine::sdl {

namespace {

// One clear line for a player whose machine cannot draw the game.
int NoOpenGl() {
    Log::Error(
        "this machine offers no OpenGL 3.3, which the game needs to draw "
        "(try --software for Mesa's software rasteriser, or --headless)");
    return 3;
}

}  // namespace

std::optional<int> WindowRunner::Run() {
    auto runtime = SdlRuntime::Start();
    if (!runtime) return std::nullopt;
    SdlWindow::Settings settings;
    settings.title = options_.title;
    settings.width = options_.width;
    settings.height = options_.height;
    // Below this the interface, scaled from its design size, grows too small to read.
    settings.minWidth = Screen::kMinWidth;
    settings.minHeight = Screen::kMinHeight;
    settings.software = options_.software;
    settings.vsync = options_.vsync;
    SdlWindow::Failure failure = SdlWindow::Failure::None;
    auto window = SdlWindow::Open(settings, &failure);
    // Tested before the null check, so that missing OpenGL ends with code 3 instead of the empty
    // result that lets the caller go headless.
    if (failure == SdlWindow::Failure::NoOpenGl) return NoOpenGl();
    if (!window) return std::nullopt;
    Log::Info("window " + std::to_string(window->width()) + "x" + std::to_string(window->height()) +
              ", OpenGL renderer " + window->rendererName() + ", swap interval " +
              std::to_string(window->swapInterval()));

    FontLocator fonts;
    fonts.overridePath = options_.fontFile;
    // The environment counts only when the options name no font file.
    if (const char* setting = std::getenv("KORVANE_FONT"); fonts.overridePath.empty() && setting != nullptr) {
        fonts.overridePath = setting;
    }
    auto text = std::make_unique<TextRenderer>(fonts.Locate());

    InputSystem::Of(engine_);
    RenderSystem::Install(engine_);
    AudioSystem& audio = AudioSystem::Install(engine_);
    if (options_.audio) {
        // When no device opens, the backend set up by Install stays in place.
        if (auto device = SdlAudioBackend::Open()) audio.SetBackend(std::move(device));
    }

    // Modules are called in the order they were added, so this one draws after those already
    // there.
    WindowModule& module = engine_.AddModule<WindowModule>(std::move(window), std::move(text));
    if (!module.ok()) {
        module.Close();
        audio.SetBackend(std::make_unique<HeadlessAudioBackend>());
        return NoOpenGl();
    }
    for (const ScreenshotRequest& s : options_.screenshots) module.AddScreenshot(s);

    FramePacer pacer(engine_, options_.framesPerSecond, options_.maxFrameSeconds);
    while (!engine_.quitRequested()) {
        // Events go in before the frame, so a press is seen in the frame right after it.
        module.PollEvents(engine_);
        if (engine_.quitRequested()) break;
        engine_.Step(pacer.BeginFrame());
        // Without the empty() test, a run that asked for no screenshots would stop after its first
        // frame.
        if (options_.quitAfterScreenshots && !options_.screenshots.empty() && !module.screenshotsPending())
            break;
        // Checked after the step: 0 still gives one full frame, and a negative value never ends
        // the run.
        if (options_.quitAfterSeconds >= 0.0 && engine_.realtimeSinceStartup() >= options_.quitAfterSeconds)
            break;
        pacer.EndFrame();
    }

    const int failures = module.screenshotFailures();
    module.Close();
    // The device closes before SDL does; later sounds go nowhere.
    audio.SetBackend(std::make_unique<HeadlessAudioBackend>());
    return failures > 0 ? 1 : 0;
}

}  // namespace engine::sdl
