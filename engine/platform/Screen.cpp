/*
 * Holds the surface size and sleep setting in process-wide atomics, one per value, so each can be
 * read from any thread without a lock.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<int> gWidth{Screen::kDefaultWidth};
std::atomic<int> gHeight{Screen::kDefaultHeight};
std::atomic<int> gSleepTimeout{Screen::kSystemSetting};
}  // namespace

int Screen::width() {
    return gWidth.load();
}
int Screen::height() {
    return gHeight.load();
}

void Screen::SetResolution(int width, int height) {
    // Camera::aspect divides by the height: 800x0 is stored as 800x1.
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}

int Screen::sleepTimeout() {
    return gSleepTimeout.load();
}
void Screen::SetSleepTimeout(int value) {
    gSleepTimeout = value;
}

void Screen::Reset() {
    SetResolution(kDefaultWidth, kDefaultHeight);
    gSleepTimeout = kSystemSetting;
}

}  // namespace engine
