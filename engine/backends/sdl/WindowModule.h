#pragma once

#include <memory>
#include <vector>

#include "engine/backends/sdl/EventTranslator.h"
#include "engine/backends/sdl/ScreenshotRequest.h"
#include "engine/core/EngineModule.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

class SceneRenderer;
class SdlWindow;
class TextRenderer;
class TextureCache;
class UiBatch;
class UiPainter;

// The window as a module of the engine: before each frame it hands SDL's
// events to the input system, and in the draw phase it draws the map and
// the interface on top through OpenGL, writes any screenshot due at that
// frame, and shows the picture. The engine's screen size follows the window's.
class WindowModule final : public EngineModule {
  public:
    WindowModule(std::unique_ptr<SdlWindow> window, std::unique_ptr<TextRenderer> text);
    ~WindowModule() override;

    // Reads SDL's queue; the window's close button asks the engine to quit.
    void PollEvents(Engine& engine);
    void OnDraw() override;

    void AddScreenshot(ScreenshotRequest request) { screenshots_.push_back(std::move(request)); }
    bool screenshotsPending() const { return !screenshots_.empty(); }
    // Screenshots that could not be written.
    int screenshotFailures() const { return screenshotFailures_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }

    // False when the drawing programs could not be built (logged).
    bool ok() const;

    // Closes the window; the module draws nothing afterwards.
    void Close();

  private:
    void ApplyScreenSize();
    void UpdateTextInput();

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiBatch> batch_;
    std::unique_ptr<UiPainter> ui_;
    EventTranslator translator_;
    std::vector<InputEvent> events_;
    std::vector<ScreenshotRequest> screenshots_;
    int screenshotFailures_ = 0;
    std::int64_t framesDrawn_ = 0;
    bool textInputOn_ = false;
};

}  // namespace engine::sdl
