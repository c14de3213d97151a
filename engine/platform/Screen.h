#pragma once

namespace engine {

// Size of the drawing surface in pixels, set by the window backend (and by
// tests). Interface coordinates are screen pixels with the origin at the
// lower-left corner and y growing upwards.
class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    // The smallest window the interface is laid out for (the design size at 0.625).
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 450;
    // The sleep time-out value that keeps the display on.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int width();
    static int height();
    // Sizes below 1 are raised to 1, so layouts never divide by zero.
    static void SetResolution(int width, int height);

    // Recorded for the backend; the desktop build keeps the display awake anyway.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Back to 1280x720 and the system sleep setting (tests).
    static void Reset();
};

}  // namespace engine
