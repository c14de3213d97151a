// What the window programs that play a scene by script share: mouse input
// pushed as SDL events, screenshots, and the tally of checks.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/sdl/WindowModule.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace windowtest {

// A left-button event at a point given with y up, as the interface counts
// (on a window of the screen's present height).
inline void PushMouse(Uint32 type, engine::Vector2 upPoint) {
    const int kDriverHeight = engine::Screen::height();
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<int>(upPoint.x);
        e.motion.y = kDriverHeight - static_cast<int>(upPoint.y);
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.windowID = 1;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(upPoint.x);
        e.button.y = kDriverHeight - static_cast<int>(upPoint.y);
        e.button.windowID = 1;
    }
    SDL_PushEvent(&e);
}

class WindowDriver : public engine::Component {
  public:
    std::filesystem::path out;
    std::vector<std::string> failures;
    int passed = 0;

  protected:
    static void Click(engine::Vector2 p) {
        PushMouse(SDL_MOUSEBUTTONDOWN, p);
        PushMouse(SDL_MOUSEBUTTONUP, p);
    }
    void Shot(const std::string& name) {
        auto* window = engine::Engine::Current()->GetModule<engine::sdl::WindowModule>();
        if (window != nullptr)
            window->AddScreenshot({engine::Engine::Current()->frameCount() + 1, out / name});
        ++passed;
    }
    void Check(bool ok, const std::string& what) {
        if (ok) {
            ++passed;
        } else {
            Fail(what);
        }
    }
    void Fail(const std::string& what) {
        failures.push_back(what);
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    }
    void Finish() {
        step_ = 99;
        Invoke("quit", 0.3f, [] { engine::Engine::Current()->RequestQuit(); });
    }

    int step_ = 0;
};

}  // namespace windowtest
