#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {
namespace {

// A phone held sideways, until a backend says otherwise.
int g_width = 1280;
int g_height = 720;

}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

}  // namespace engine
