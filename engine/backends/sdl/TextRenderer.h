#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/backends/sdl/GlImage.h"
#include "engine/backends/sdl/SdlHandles.h"

namespace engine::sdl {

// Draws lines of UTF-8 text in one font at any pixel size. Each line is
// rendered once in white by SDL2_ttf and cached as a texture (tinted when
// drawn), so a label is rendered again only when its text, font or size
// changes; runs unused for a while are freed.
class TextRenderer {
  public:
    struct Run {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };

    // Needs the OpenGL context current while it lives.
    explicit TextRenderer(std::filesystem::path fontFile);

    bool ok() const { return !fontFile_.empty(); }
    // Null for an empty line, or when the font cannot draw it.
    std::optional<Run> Line(const std::string& utf8, int pixelSize);
    int LineSkip(int pixelSize);
    // Width in pixels of the line as drawn.
    int Width(const std::string& utf8, int pixelSize);
    // Splits a line so that each piece fits maxWidth; Chinese breaks between
    // any two characters, other text at spaces where it can. Cached.
    const std::vector<std::string>& Wrap(const std::string& utf8, int pixelSize, int maxWidth);

    // Frees runs not drawn for many frames.
    void EndFrame();
    std::size_t cachedRuns() const { return runs_.size(); }
    // How many runs were rendered by SDL2_ttf so far.
    std::size_t renderedRuns() const { return rendered_; }

  private:
    struct Entry {
        GlImage image;
        std::uint64_t lastUsed = 0;
    };
    struct Wrapped {
        std::vector<std::string> lines;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize);
    std::vector<std::string> Split(const std::string& utf8, int pixelSize, int maxWidth);

    std::filesystem::path fontFile_;
    std::map<int, FontPtr> fonts_;
    std::map<std::pair<int, std::string>, Entry> runs_;
    std::map<std::tuple<int, int, std::string>, Wrapped> wraps_;
    std::uint64_t frame_ = 0;
    std::size_t rendered_ = 0;
};

}  // namespace engine::sdl
