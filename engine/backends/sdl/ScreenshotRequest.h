#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::sdl {

// "--screenshot FRAME:FILE": write the window's image at that frame (the
// engine's frame count, 1 for the first frame) as a PNG.
struct ScreenshotRequest {
    std::int64_t frame = 0;
    std::filesystem::path file;

    // Null for text that is not a frame number of at least 1, a colon and a file name.
    static std::optional<ScreenshotRequest> Parse(std::string_view text);
};

}  // namespace engine::sdl
