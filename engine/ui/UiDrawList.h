#pragma once

#include <vector>

#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Rect rect;  // screen rectangle
    bool clipped = false;
    Rect clip;  // screen rectangle of the enclosing masks, when clipped
};

// Every live graphic of the live canvases in drawing order: canvases by
// sorting order (equal orders in hierarchy order), and inside a canvas
// depth-first in sibling order, so later siblings and children lie on top.
// Hit testing walks the same list backwards.
class UiDrawList {
  public:
    static std::vector<UiDrawItem> Build();
};

}  // namespace engine
