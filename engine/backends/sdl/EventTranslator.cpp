/*
 * Each SDL event becomes at most one engine input event, appended to the caller's list. Pointer
 * positions are first brought to window pixels with y pointing up, and keys are mapped to engine
 * codes. Two things outlive a call: the finger-to-id map, which ties a finger's moves and release
 * to its press, and the composition text, which editing events replace and committed text clears.
 * One translator therefore has to see the events in the order SDL delivers them.
 */
#include "engine/backends/sdl/EventTranslator.h"

#include <algorithm>

namespace engine::sdl {

namespace {

// Mouse positions are already pixels, so only y changes: in a window 600 high, y = 0 becomes 600
// and y = 450 becomes 150.
Vector2 FromWindow(float x, float y, int height) {
    return {x, static_cast<float>(height) - y};
}

// A touch at (0.25, 0.25) in an 800 by 600 window lands at (200, 450).
Vector2 FromTouch(float nx, float ny, int width, int height) {
    // Touch coordinates are fractions of the window.
    return {nx * static_cast<float>(width), (1.0f - ny) * static_cast<float>(height)};
}

// Held editing keys repeat; game keys (F4, W, ...) must "go down" once per press.
bool Repeats(KeyCode key) {
    return key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::LeftArrow ||
           key == KeyCode::RightArrow;
}

}  // namespace

// Keys without an engine code give None, which Translate drops.
KeyCode EventTranslator::MapKey(SDL_Keycode key) {
    // The offset arithmetic needs KeyCode to list A to Z in unbroken order, as SDL does: SDLK_c is
    // 2 past SDLK_a and yields A + 2. The digits and function keys below rely on the same.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Looks the finger up first, so a finger still in the map keeps its id; otherwise it registers the
// finger, which is why only a press calls this.
int EventTranslator::PointerIdFor(SDL_FingerID finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // The lowest free id, so ids stay small however many touches come and go.
    int id = 1;
    // With ids 1 and 3 held, 1 is taken and 2 is free, so a new finger gets 2. The loop ends by
    // the map's size plus one at the latest.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

void EventTranslator::Translate(const SDL_Event& e, int width, int height, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive below as fingers; SDL's mouse copies of them would double every tap.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            out.push_back(InputEvent::Pointer(
                e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, 0,
                FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), height)));
            return;
        case SDL_MOUSEMOTION:
            // Moves pass whether or not a button is held; only the copies SDL makes from touches
            // are dropped.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(InputEvent::Pointer(
                Kind::PointerMove, 0,
                FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), height)));
            return;
        case SDL_FINGERDOWN:
            out.push_back(InputEvent::Pointer(Kind::PointerDown, PointerIdFor(e.tfinger.fingerId),
                                              FromTouch(e.tfinger.x, e.tfinger.y, width, height)));
            return;
        case SDL_FINGERMOTION:
            // A finger we never saw go down (it did before the window opened) is ignored.
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                out.push_back(InputEvent::Pointer(Kind::PointerMove, it->second,
                                                  FromTouch(e.tfinger.x, e.tfinger.y, width, height)));
            }
            return;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                out.push_back(InputEvent::Pointer(Kind::PointerUp, it->second,
                                                  FromTouch(e.tfinger.x, e.tfinger.y, width, height)));
                // Erase only after the event is built: it invalidates the iterator and frees the
                // id for the next finger.
                fingers_.erase(it);
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = MapKey(e.key.keysym.sym);
            if (key == KeyCode::None) return;
            // Only repeated presses are filtered; a release always passes, so no mapped key stays
            // down.
            if (e.type == SDL_KEYDOWN && e.key.repeat != 0 && !Repeats(key)) return;
            out.push_back(InputEvent::Key(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key));
            return;
        }
        case SDL_TEXTINPUT:
            // Committing ends the composition, so its preedit must not linger beside the typed
            // text.
            composition_.clear();
            out.push_back(InputEvent::TextInput(e.text.text));
            return;
        case SDL_TEXTEDITING:
            // The input method's preedit: shown at the focused field, typed only once committed.
            composition_ = e.edit.text;
            return;
        default:
            return;
    }
}

}  // namespace engine::sdl
