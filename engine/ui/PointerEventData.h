#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// One pointer's event as handlers see it; positions are screen pixels.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};          // since the previous event of this pointer
    Vector2 pressPosition{0.0f};  // where the pointer went down
    bool dragging = false;
    Handle<GameObject> hit;           // topmost raycast target under the press
    Handle<GameObject> pointerPress;  // object that took the press (down or click handler)
    Handle<GameObject> pointerDrag;   // object that takes the drag
};

}  // namespace engine
