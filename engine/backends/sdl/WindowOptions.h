#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/ScreenshotRequest.h"

namespace engine::sdl {

// How the windowed run is set up.
struct WindowOptions {
    std::string title = "korvane";
    int width = 1280;
    int height = 720;
    bool software = false;           // Mesa's software rasteriser, whatever GPU there is
    bool vsync = true;               // frames paced to the display (off: as the cap allows)
    double framesPerSecond = 60.0;   // frame cap (displays without vsync); 0 or less: none
    double maxFrameSeconds = 0.25;   // longer hitches are cut to this
    double quitAfterSeconds = -1.0;  // < 0: until the window is closed or the game quits
    std::vector<ScreenshotRequest> screenshots;
    bool quitAfterScreenshots = true;  // once the last screenshot is written
    std::string fontFile;              // the font setting; empty: $KORVANE_FONT, then fontconfig
    bool audio = true;

    // From the program's options: "--screenshot FRAME:FILE" values as given.
    // Null, with the reason in error, when one of them is malformed.
    static std::optional<WindowOptions> FromCommandLine(const std::vector<std::string>& screenshots,
                                                        double quitAfterSeconds, bool software,
                                                        std::string& error);
};

}  // namespace engine::sdl
