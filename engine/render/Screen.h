#pragma once

namespace engine {

// Size of the drawing surface in pixels. The engine core keeps no screen
// settings, so the window backend (or a test) sets them here.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // values below 1 count as 1
};

}  // namespace engine
