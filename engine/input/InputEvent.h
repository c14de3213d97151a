#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One raw event pushed by a backend or a test. Pointer positions are screen
// pixels, origin lower-left, y up (see Screen).
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text };

    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int pointerId = 0;  // mouse: 0; touches: their finger ids
    Vector2 position{0.0f};
    std::string text;  // UTF-8, for Kind::Text

    static InputEvent Key(Kind kind, KeyCode key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        return e;
    }
    static InputEvent Pointer(Kind kind, int id, Vector2 position) {
        InputEvent e;
        e.kind = kind;
        e.pointerId = id;
        e.position = position;
        return e;
    }
    static InputEvent TextInput(std::string text) {
        InputEvent e;
        e.kind = Kind::Text;
        e.text = std::move(text);
        return e;
    }
};

}  // namespace engine
