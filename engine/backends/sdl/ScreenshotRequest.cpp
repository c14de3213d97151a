/*
 * Splits the text at its first colon and accepts it when both sides are non-empty; later colons
 * stay in the file name.
 */
#include "engine/backends/sdl/ScreenshotRequest.h"

#include <charconv>

namespace engine::sdl {

std::optional<ScreenshotRequest> ScreenshotRequest::Parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    std::int64_t frame = 0;
    const char* first = text.data();
    const char* last = text.data() + colon;
    const auto [end, ec] = std::from_chars(first, last, frame);
    // The end check rejects "12x:a.png", where from_chars would stop happily after 12.
    if (ec != std::errc() || end != last || frame < 1) return std::nullopt;
    return ScreenshotRequest{frame, std::filesystem::path(std::string(text.substr(colon + 1)))};
}

}  // namespace engine::sdl
