#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backends/sdl/GlHandles.h"
#include "engine/core/Math.h"

namespace engine::sdl {

// A corner of an interface triangle: window pixels (y down), texture
// coordinates and a straight-alpha colour.
struct UiVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t rgba[4] = {255, 255, 255, 255};
};

// A clip rectangle in window pixels (y down).
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Draws the interface's textured, tinted triangles over the map in as few
// draw calls as the textures and clips allow, in the order they were given.
// Texture 0 is a plain white pixel: untextured shapes are tinted white.
class UiBatch {
  public:
    UiBatch();
    bool ok() const { return static_cast<bool>(program_); }

    // Starts a frame of the given window size: no depth, blending on.
    void Begin(int width, int height);
    void Triangles(GLuint texture, const std::vector<UiVertex>& vertices, const std::vector<int>& indices);
    // A screen-aligned rectangle (window pixels, y down) with the whole texture.
    void Quad(GLuint texture, float x, float y, float w, float h, const Color& color);
    void SetClip(const std::optional<PixelRect>& clip);
    // Draws what is queued.
    void Flush();
    int drawCalls() const { return drawCalls_; }

    static void ToBytes(const Color& c, std::uint8_t out[4]);

  private:
    void Use(GLuint texture);

    GlProgram program_;
    GlVertexArray vao_;
    GlBuffer vbo_;
    GlTexture white_;
    GLint viewLocation_ = -1;
    GLuint texture_ = 0;
    std::vector<UiVertex> queued_;
    std::optional<PixelRect> clip_;
    int width_ = 1;
    int height_ = 1;
    int drawCalls_ = 0;
};

}  // namespace engine::sdl
