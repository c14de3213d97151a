#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Rect.h"

namespace engine::test {

// A message box over a small map, built in code: what the window tests
// draw and check, and what the frame-rate measure draws.
class DemoScene {
  public:
    // Where the box's title text lies on a 1280x720 screen (y up), and its words.
    static constexpr Rect kTitleRect{390.0f, 460.0f, 500.0f, 80.0f};
    static constexpr const char* kTitle = "提示";
    static constexpr Rect kPanelRect{340.0f, 160.0f, 600.0f, 400.0f};
    static constexpr Rect kCooldownRect{1100.0f, 40.0f, 120.0f, 120.0f};

    // An event system, the map camera with a ground and mapBoxes boxes, the
    // box canvas and a notice canvas above it.
    static void Build(int mapBoxes, bool withInterface = true);

    // A widget at a screen-aligned place under parent: lower-left (x, y), size (w, h).
    static GameObject& MakeRect(const char* name, Transform& parent, const Rect& r);
};

}  // namespace engine::test
