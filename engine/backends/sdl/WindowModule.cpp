/*
 * Carries the window through each frame. Events drained from SDL either act on the window and
 * engine or are translated and pushed to the input system, and the draw step then reads that input
 * while painting the scene, then the interface. Painting also settles which field has the focus,
 * so text input is switched on or off only afterwards. Close empties the pointers, and the public
 * steps test the window first, so they may still be called later.
 */
#include "engine/backends/sdl/WindowModule.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/backends/sdl/SceneRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/TextRenderer.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/backends/sdl/UiBatch.h"
#include "engine/backends/sdl/UiPainter.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine::sdl {

WindowModule::WindowModule(std::unique_ptr<SdlWindow> window, std::unique_ptr<TextRenderer> text)
    : window_(std::move(window)), text_(std::move(text)) {
    textures_ = std::make_unique<TextureCache>();
    scene_ = std::make_unique<SceneRenderer>();
    batch_ = std::make_unique<UiBatch>();
    // The painter keeps references to these three objects, so they must exist before it and
    // outlive it.
    ui_ = std::make_unique<UiPainter>(*batch_, *text_, *textures_);
    ApplyScreenSize();
    // Text input runs only while a field has the focus.
    SDL_StopTextInput();
}

WindowModule::~WindowModule() {
    Close();
}

// After Close the window is null, and the test stops there before touching the freed renderers.
bool WindowModule::ok() const {
    return window_ && scene_->ok() && batch_->ok();
}

// The destructor calls this again after an explicit Close; resetting empty pointers does nothing.
void WindowModule::Close() {
    // Textures and buffers belong to the context: free them first.
    ui_.reset();
    batch_.reset();
    scene_.reset();
    text_.reset();
    textures_.reset();
    window_.reset();
}

void WindowModule::ApplyScreenSize() {
    if (window_) Screen::SetResolution(window_->width(), window_->height());
}

void WindowModule::PollEvents(Engine& engine) {
    if (!window_) return;
    InputSystem& input = InputSystem::Of(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            engine.RequestQuit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            if (window_->RefreshSize()) ApplyScreenSize();
            continue;
        }
        // One SDL event may give several input events or none, so the list is reused as scratch
        // space.
        events_.clear();
        translator_.Translate(e, window_->width(), window_->height(), events_);
        for (InputEvent& ev : events_) input.Push(std::move(ev));
    }
}

void WindowModule::UpdateTextInput() {
    const auto& field = ui_->focusedField();
    if (!field) {
        if (textInputOn_) SDL_StopTextInput();
        textInputOn_ = false;
        return;
    }
    // The input method puts its candidate list next to this rectangle.
    SDL_Rect r{static_cast<int>(field->x),
               static_cast<int>(static_cast<float>(window_->height()) - field->yMax()),
               static_cast<int>(field->width), static_cast<int>(field->height)};
    SDL_SetTextInputRect(&r);
    if (!textInputOn_) SDL_StartTextInput();
    textInputOn_ = true;
}

void WindowModule::OnDraw() {
    if (!window_) return;
    Engine* engine = Engine::Current();
    const int w = window_->width();
    const int h = window_->height();
    scene_->Draw(RenderSystem::Collect(), w, h);

    UiPainter::Pointer pointer;
    if (const InputSystem* input = InputSystem::Current()) {
        pointer.pressed = input->anyPointerPressed();
        pointer.position = input->pointerPosition();
    }
    ui_->Draw(w, h, pointer, translator_.composition(), static_cast<double>(SDL_GetTicks64()) / 1000.0);
    UpdateTextInput();
    ++framesDrawn_;

    if (engine != nullptr && !screenshots_.empty()) {
        const std::int64_t frame = engine->frameCount();
        for (const ScreenshotRequest& s : screenshots_) {
            // A frame already gone by cannot be captured, so it counts as a failure.
            if (s.frame < frame) {
                Log::Error("screenshot " + s.file.string() + ": frame " + std::to_string(s.frame) +
                           " has passed");
                ++screenshotFailures_;
            } else if (s.frame == frame && !window_->SaveScreenshot(s.file)) {
                ++screenshotFailures_;
            }
        }
        // Requests for this frame go whether or not saving worked, so each is tried once and the
        // pending list can empty.
        std::erase_if(screenshots_, [frame](const ScreenshotRequest& s) { return s.frame <= frame; });
    }
    window_->Present();
}

}  // namespace engine::sdl
