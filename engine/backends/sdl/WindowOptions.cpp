/*
 * Builds the options of a windowed run from command-line values, leaving the remaining fields at
 * their defaults and giving up at the first screenshot value that does not parse.
 */
#include "engine/backends/sdl/WindowOptions.h"

namespace engine::sdl {

std::optional<WindowOptions> WindowOptions::FromCommandLine(const std::vector<std::string>& screenshots,
                                                            double quitAfterSeconds, bool software,
                                                            std::string& error) {
    WindowOptions o;
    o.quitAfterSeconds = quitAfterSeconds;
    o.software = software;
    for (const std::string& s : screenshots) {
        auto request = ScreenshotRequest::Parse(s);
        if (!request) {
            // error is written only on this path, so it means something only when the result is
            // null.
            error = "--screenshot needs FRAME:FILE with a frame of 1 or more, got " + s;
            return std::nullopt;
        }
        o.screenshots.push_back(std::move(*request));
    }
    return o;
}

}  // namespace engine::sdl
