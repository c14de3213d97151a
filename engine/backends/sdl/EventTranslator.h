#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine::sdl {

// Turns SDL's events into the engine's raw input events: the left mouse
// button and every finger become pointers (so the on-screen controls work
// as on a phone), keys feed key polling, committed text feeds text input.
// SDL's y axis points down; the engine's points up, so y is flipped against
// the window height.
class EventTranslator {
  public:
    // Appends what e means to out; width and height are the window's size.
    void Translate(const SDL_Event& e, int width, int height, std::vector<InputEvent>& out);

    // The input method's text being composed (not yet committed), UTF-8.
    const std::string& composition() const { return composition_; }

    static KeyCode MapKey(SDL_Keycode key);

  private:
    int PointerIdFor(SDL_FingerID finger);

    std::string composition_;
    // Fingers get small ids from 1 up; the mouse is pointer 0.
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine::sdl
